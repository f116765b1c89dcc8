// Tests of game/common/claves.h: key texts, defaults and the leer/escribir helpers.
#include "game/common/claves.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tiltway::claves;

TEST(Claves, PrefixKeysAreBuiltInDecimalWithoutPadding) {
    // The number follows the prefix directly, so one key can be the beginning of another, as with
    // tracks 5 and 50; the whole text has to tell them apart.
    EXPECT_EQ(RecordInt(5).nombre, "RecordInt5");
    EXPECT_EQ(RecordInt(50).nombre, "RecordInt50");
    EXPECT_NE(RecordInt(5).nombre, RecordInt(50).nombre);
    EXPECT_EQ(RecordInt(100).porDefecto, 0);
    EXPECT_EQ(raking(31).nombre, "raking31");
    EXPECT_EQ(ranura(3).nombre, "ranura3");
    EXPECT_EQ(ranura(3).porDefecto, "");
    // The letter d separates year and day, and neither number is padded: day 5 gives d5, not d05.
    EXPECT_EQ(navidad(2020, 25).nombre, "navidad2020d25");
    EXPECT_EQ(navidad(2021, 25).nombre, "navidad2021d25");
    EXPECT_EQ(navidad(2020, 5).nombre, "navidad2020d5");
    EXPECT_EQ(navidadFinal(2020, 25).nombre, "navidadf2020d25final");
    // A promotional code is its own key, with no prefix added.
    EXPECT_EQ(codigoPromocional("ABC123").nombre, "ABC123");
}

TEST(Claves, FixedKeysAreDistinctAndHaveTheirDefaults) {
    // A set drops repeated texts, so its size equals the sum of the three tables only if no key
    // text occurs twice, not even under two different value types.
    std::set<std::string_view> names;
    for (const auto& c : TodasLasClavesInt) names.insert(c.nombre);
    for (const auto& c : TodasLasClavesFloat) names.insert(c.nombre);
    for (const auto& c : TodasLasClavesTexto) names.insert(c.nombre);
    EXPECT_EQ(names.size(), std::size(TodasLasClavesInt) + std::size(TodasLasClavesFloat) + std::size(TodasLasClavesTexto));
    // Adding or removing a fixed key means changing this count as well.
    EXPECT_EQ(names.size(), 42u);  // every fixed key of the saved game
    EXPECT_EQ(MdesBlo.porDefecto, 1);
    EXPECT_EQ(Valorar.porDefecto, 5);
    EXPECT_EQ(Bola.porDefecto, 1);
    EXPECT_EQ(Color.porDefecto, 1);
    EXPECT_EQ(Ano.porDefecto, 2018);
    EXPECT_EQ(VRot.porDefecto, 6.0f);
    EXPECT_EQ(Sensibilidad.porDefecto, -1.0f);
    EXPECT_EQ(VBola.porDefecto, 1.5f);
    EXPECT_EQ(Billetes.nombre, "billetes");
    EXPECT_EQ(Name.nombre, "name");
}

TEST(Claves, LeerGivesDefaultsOnAnEmptyStoreAndEscribirWrites) {
    // The store starts empty, so the first reads can only return the default carried by the key.
    auto s = tw::SettingsStore::inMemory();
    EXPECT_EQ(leer(*s, MdesBlo), 1);
    EXPECT_EQ(leer(*s, VRot), 6.0f);
    EXPECT_EQ(leer(*s, Name), "");
    EXPECT_EQ(leer(*s, RecordInt(5)), 0);
    escribir(*s, RecordInt(5), 42);
    escribir(*s, Puntos, 10);
    escribir(*s, VBola, 2.0f);
    escribir(*s, Name, "Ana");
    escribir(*s, ranura(1), "code");
    EXPECT_EQ(leer(*s, RecordInt(5)), 42);
    // Writing the record of track 5 must not touch track 50, whose key starts with the same text.
    EXPECT_EQ(leer(*s, RecordInt(50)), 0);
    EXPECT_EQ(leer(*s, Puntos), 10);
    EXPECT_EQ(leer(*s, VBola), 2.0f);
    EXPECT_EQ(leer(*s, Name), "Ana");
    EXPECT_EQ(leer(*s, ranura(1)), "code");
    // Reading past the helpers shows that escribir uses the key text unchanged. The fallback is 0,
    // so 10 can only come from the store.
    EXPECT_EQ(s->getInt("Puntos", 0), 10);
}
