#pragma once
#include "support/texts.h"
