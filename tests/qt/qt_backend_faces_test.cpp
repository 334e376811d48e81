// The bound on face names a process asks Qt to match (its own executable: the bound is
// process-wide state).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>

#include "platform/Font.h"
#include "qt/QtFontEntry.h"

namespace {

QString FamilyOf(const std::string& face) {
  Platform::TFont font;
  font.SetName(face);
  return QuireQt::QFontOf(font).family();
}

TEST(QtFaces, EndlessDistinctFacesFallBackToTheDefaultFace) {
  EXPECT_EQ(FamilyOf("Courier New"), "Courier New");
  for (int i = 0; i < 1100; ++i) FamilyOf("Face" + std::to_string(i));
  const QString fallback = QGuiApplication::font().family();
  EXPECT_EQ(FamilyOf("Times New Roman"), fallback);
  EXPECT_EQ(FamilyOf("Face1099"), fallback);
  // Names seen before the bound keep their face, in any letter case.
  EXPECT_EQ(FamilyOf("COURIER NEW"), "COURIER NEW");
  EXPECT_EQ(FamilyOf("face7"), "face7");
}

}  // namespace
