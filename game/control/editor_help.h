#pragma once
// A developer aid: while the C key is held (and no text field has the keyboard), every frame
// saves a screenshot in the capture folder under a random number as its name.

#include "game/common/common.h"

namespace tiltway {

class EditorHelp : public tw::ComponentOf<EditorHelp, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "EditorHelp";
  void update() override;
};

}  // namespace tiltway
