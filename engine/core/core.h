#pragma once
// The engine core, all of it: a file that uses much of the core includes this; one that needs
// a part includes that part's header.
//
//   fwd.h          names of the core types, for headers that only point at them
//   math.h         vectors, quaternions, colours, Euler angles
//   object.h       lifetime tokens and Handle<T>
//   material.h     shared materials
//   transform.h    position, rotation, scale and the parent chain
//   component.h    components and ComponentOf
//   behaviour.h    behaviours and their hooks
//   game_object.h  game objects
//   scene.h        the live tree, templates, instancing, find, destroy
//   screen.h       the screen's shape: size, points, safe-area insets
//   time.h         game and real time
//   routine.h      routines (coroutines) and delayed calls
//   log.h          developer lines
//   outside_text.h outside texts cleaned for labels and quoted for log lines
//   system.h       frame systems and the component registry
//   config.h       settings of the build
//   engine.h       the engine context and the frame
//
// Not included here: random.h (Engine::random()) and scene_file.h (loading scene files,
// docs/scene-files.md), because they pull heavy standard headers; fields.h (field and operation
// declarations, field values as text), because only the sources that declare or read fields
// need it, and a change to it then rebuilds those alone.

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/config.h"
#include "engine/core/engine.h"
#include "engine/core/fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/material.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/outside_text.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
