#pragma once
#include "kit/cases.h"
