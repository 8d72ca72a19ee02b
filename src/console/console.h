// The platform layer in one include.
#pragma once

#include "console/clock.h"
#include "console/cp437.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/fonts.h"
#include "console/keyboard.h"
#include "console/numtext.h"
#include "console/pixels.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "console/shell.h"
#include "console/sound.h"
#include "console/state_registry.h"
