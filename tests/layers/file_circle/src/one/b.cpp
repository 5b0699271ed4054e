#include "one/b.h"
#include "one/a.h"
