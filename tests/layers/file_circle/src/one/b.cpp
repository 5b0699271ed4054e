#include "one/a.h"
#include "one/b.h"
