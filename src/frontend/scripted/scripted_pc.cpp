#include "frontend/scripted/scripted_frontend.h"
#include "frontend/scripted/scripted_pc.h"
