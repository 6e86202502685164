/*
 * Checks how layer names, layer numbers and 32-bit masks convert into each other, in code and from
 * JSON. Layer n is bit n, and numbers outside 0 to 31 give an empty mask or an empty name. The
 * names are shared static state, so a test that renames layers would affect the others without the
 * reset after each one.
 */
#include "platform/physics/layer_mask.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"

namespace dz {
namespace {

class LayerMaskTest : public ::testing::Test {
 protected:
  void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, NamesMapToLayersAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by ""
  // Layers 1 and 2 give 2 + 4 = 6.
  EXPECT_EQ(LayerMask::GetMask({"Player", "AI"}).value, 0b110u);
  EXPECT_TRUE(LayerMask::GetMask({"DeduzIzo"}).Contains(3));
  EXPECT_FALSE(LayerMask::GetMask({"DeduzIzo"}).Contains(2));
  LogCapture log;
  // An unknown name is left out with a warning and the rest of the mask stands.
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Nope"}), LayerMask::Layer(4));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nope"));
}

TEST_F(LayerMaskTest, LayerBoundaries) {
  EXPECT_EQ(LayerMask::Layer(31).value, 0x80000000u);
  EXPECT_EQ(LayerMask::Layer(32).value, 0u);
  EXPECT_EQ(LayerMask::Layer(-1).value, 0u);
  EXPECT_TRUE(LayerMask::Everything().Contains(31));
  // Even a full mask has no layer 32. The range needs its own check, as shifting a 32-bit value by
  // 32 is undefined in C++.
  EXPECT_FALSE(LayerMask::Everything().Contains(32));
  EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST_F(LayerMaskTest, SetLayerNameRefusesDuplicatesAndOutOfRange) {
  LogCapture log;
  EXPECT_TRUE(LayerMask::SetLayerName(8, "Tile"));
  EXPECT_EQ(LayerMask::NameToLayer("Tile"), 8);
  EXPECT_FALSE(LayerMask::SetLayerName(9, "Tile"));
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
  // The refused name left the slot as it was.
  EXPECT_EQ(LayerMask::LayerToName(9), "");
  EXPECT_TRUE(LayerMask::SetLayerName(1, "Hero"));  // a built-in name can be replaced
  EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
  // One line for each refusal, the duplicate and layer 32.
  EXPECT_EQ(log.Count("SetLayerName"), 2);
}

TEST_F(LayerMaskTest, ReadsFromSceneFilesAsNamesOrNumbers) {
  using nlohmann::json;
  EXPECT_EQ(json::parse(R"(["Player", "Ground"])").get<LayerMask>().value, 0b10010u);
  EXPECT_EQ(json::parse("-1").get<LayerMask>(), LayerMask::Everything());
  EXPECT_EQ(json::parse("6").get<LayerMask>().value, 6u);
  // Stricter than GetMask: in a file an unknown name is an error.
  EXPECT_THROW(json::parse(R"(["Nope"])").get<LayerMask>(), std::exception);
  // A single name must still be written as an array.
  EXPECT_THROW(json::parse(R"("Player")").get<LayerMask>(), std::exception);
  EXPECT_EQ(json(LayerMask{5}).get<LayerMask>().value, 5u);  // round trip
}

}  // namespace
}  // namespace dz
