#pragma once
// The engine core: what every game file includes.
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/serialize.h"
#include "engine/core/spline.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
