#include "shared/helper.h"
