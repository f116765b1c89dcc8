#pragma once
// Private to the automation driver: finding objects by the names scripts use, and the text
// forms of the values it prints and compares.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace tw::script {

// NAME: a unique object name, a path "a/b/c", or "@OBJECT.FIELD[.FIELD...]" following
// reference fields. Sets `error` and returns nullptr when it names nothing (or more than one).
GameObject* findObject(Scene& scene, const std::string& name, std::string& error);

// The first component of the object that declares the field / operation.
struct FoundField {
  Component* component = nullptr;
  Fields fields;
  const FieldInfo* field = nullptr;
};
std::optional<FoundField> findField(GameObject& obj, const std::string& field);

// Compares a printed value with an expected text: numbers (and lists of numbers) as numbers
// within 0.001, everything else as text.
bool sameValue(const std::string& actual, const std::string& expected);

// A fingerprint of the live scene (names, activation, exact poses) and the game clock: equal
// hashes mean two runs ended in the same state.
std::string stateHash(Engine& engine);

std::vector<std::string> splitWords(const std::string& line);
std::string unquote(std::string s);

}  // namespace tw::script
