#include "support/fresh_process.h"
