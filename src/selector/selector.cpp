#include "selector/selector.h"
