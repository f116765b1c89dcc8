/*
 * Each hook appends "id:hook" to a list the test owns and must keep alive as long as the probe, so
 * several probes can share one timeline. describe() declares the fields and the bump operation by
 * which scene files and delayed calls reach a probe by name.
 */
#pragma once
// A behaviour that records its hooks, shared by the core tests.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace tw::test {

class Probe : public ComponentOf<Probe, Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Probe";
  std::vector<std::string>* journal = nullptr;
  std::string id = "p";
  int value = 0;
  Handle<GameObject> target;
  Handle<Probe> partner;
  void note(const std::string& what) {
    // A probe without a journal works as usual and just stays silent.
    if (journal) journal->push_back(id + ":" + what);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void describe(Fields& f) override {
    f.field("id", id);
    f.field("value", value);
    f.field("target", target);
    f.field("partner", partner);
    f.operation("bump", [this] {
      ++value;
      note("bump");
    });
  }
};

}  // namespace tw::test
