#pragma once
// Device input with the autopilot's hands laid over it: while one of these stands, the input
// system reads the device as before, then takes the accelerometer (and for the touch scheme the
// fingers) from the autopilot's own scripted input. Keys, the mouse on menus and everything
// else still come from the device. Taking it down gives the device back.

#include "engine/input/input.h"

namespace tiltway {

class EntradaSobrepuesta : public tw::InputSource {
 public:
  EntradaSobrepuesta(tw::Input& input, bool conDedos);
  ~EntradaSobrepuesta() override;
  EntradaSobrepuesta(const EntradaSobrepuesta&) = delete;
  EntradaSobrepuesta& operator=(const EntradaSobrepuesta&) = delete;

  tw::ScriptedInput& manos() { return manos_; }
  void poll(tw::InputState& state, float realDelta) override;

 private:
  tw::Input& input_;
  tw::InputSource* debajo_;
  bool conDedos_;
  tw::ScriptedInput manos_;
  tw::InputState propio_;
};

}  // namespace tiltway
