// Templates of screens that are made at run time: the first run's tutorial.
#pragma once

namespace scenes {

void RegisterScreenTemplates();

}  // namespace scenes
