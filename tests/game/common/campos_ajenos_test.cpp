/*
 * Checks the helpers that reach another object's behaviour by text alone: campoDe looks up a
 * declared field and llamar runs a declared operation. Colaborador declares one of each in
 * describe, and the fixture hangs it on an object behind a handle. The tests go through a hit, an
 * empty handle and a missing name, and tell the last two apart by what the engine's log holds.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "game/common/campos_ajenos.h"

namespace tiltway {
namespace {

class Colaborador : public tw::ComponentOf<Colaborador, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Colaborador";
  bool EnEvento = true;
  int llamadas = 0;
  void describe(tw::Fields& f) override {
    f.field("EnEvento", EnEvento);
    f.operation("Actualizar", [this] { ++llamadas; });
  }
};

// Members initialise in declaration order and each uses the one above it, so engine has to stay
// first and ref last.
struct CamposAjenosTest : ::testing::Test {
  tw::Engine engine;
  tw::GameObject& objeto = engine.scene().create("Colaborador");
  Colaborador& colaborador = objeto.addComponent<Colaborador>();
  tw::Handle<tw::GameObject> ref{&objeto};

  long lineasCon(const std::string& texto) {
    const auto& l = engine.log().lines();
    return std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(texto) != std::string::npos; });
  }
};

TEST_F(CamposAjenosTest, ReachesDeclaredFieldsAndOperations) {
  bool* evento = campoDe<bool>(ref, "EnEvento", tw::FieldKind::Bool);
  ASSERT_NE(evento, nullptr);
  EXPECT_TRUE(*evento);
  EXPECT_TRUE(llamar(ref, "Actualizar"));
  EXPECT_EQ(colaborador.llamadas, 1);
  EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(CamposAjenosTest, AnEmptyReferenceIsSkippedQuietly) {
  tw::Handle<tw::GameObject> vacia;
  EXPECT_EQ(campoDe<bool>(vacia, "EnEvento", tw::FieldKind::Bool), nullptr);
  EXPECT_FALSE(llamar(vacia, "Actualizar"));
  EXPECT_TRUE(engine.log().lines().empty());
}

// With NDEBUG the block runs in this process and its checks count: two misses on DesdeMenuPartidas
// must leave one log line. In debug builds it runs in a child process that must die printing the
// message given at the end.
TEST_F(CamposAjenosTest, AnObjectWithoutTheFieldIsReportedOnceAndStopsDebugBuilds) {
  EXPECT_DEBUG_DEATH(
      {
        EXPECT_EQ(campoDe<bool>(ref, "DesdeMenuPartidas", tw::FieldKind::Bool), nullptr);
        EXPECT_EQ(campoDe<bool>(ref, "DesdeMenuPartidas", tw::FieldKind::Bool), nullptr);
        EXPECT_EQ(campoDe<int>(ref, "EnEvento", tw::FieldKind::Int), nullptr);  // there, but not an int
        EXPECT_FALSE(llamar(ref, "Borrar"));
        EXPECT_EQ(lineasCon("Colaborador has no field DesdeMenuPartidas"), 1);
        EXPECT_EQ(lineasCon("has no field EnEvento"), 1);
        EXPECT_EQ(lineasCon("has no operation Borrar"), 1);
      },
      "reference names an object without");
}

}  // namespace
}  // namespace tiltway
