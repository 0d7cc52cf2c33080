#include "platform/frontend.h"
