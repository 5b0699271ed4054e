#include "platform/handle.h"
