/*
 * Checks the parameter store of an animator: values are written and read by name or by the name's
 * hash, and both must reach one entry. Writes create missing parameters and are counted, reads
 * create nothing, and declarations fix a type and a default that Rebind goes back to. The last
 * test follows declarations from a JSON template into a clone. The fixture gives each test a new
 * engine with one animated object, so write counts start from zero.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

TEST(AnimatorHashTest, IsFnv1aThirtyTwoBitsReadAsSigned) {
  // The published FNV-1a test vectors, so a hash stored in a file or a field stays valid.
  struct Case {
    const char* name;
    uint32_t expected;
  };
  const Case cases[] = {{"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash(c.name)), c.expected) << c.name;
  }
  // The same bits as 0x811c9dc5 above: 2166136261 does not fit a signed 32-bit integer, and less
  // 4294967296 it is -2128831035.
  EXPECT_EQ(Animator::StringToHash(""), -2128831035);
  EXPECT_NE(Animator::StringToHash("IsMove"), Animator::StringToHash("IsJump"));
}

class AnimatorTest : public ::testing::Test {
 protected:
  // Must stay above the animator, whose initialiser creates its object through the engine.
  Engine engine;
  Animator& animator = engine.CreateObject("Hero").AddComponent<Animator>();
};

TEST_F(AnimatorTest, NameAndHashReachTheSameParameter) {
  const int isMove = Animator::StringToHash("IsMove");
  const int blend = Animator::StringToHash("Blend_Idle_ID");
  const int result = Animator::StringToHash("Result");
  animator.SetBool("IsMove", true);
  EXPECT_TRUE(animator.GetBool(isMove));
  animator.SetBool(isMove, false);
  EXPECT_FALSE(animator.GetBool("IsMove"));
  animator.SetFloat(blend, 0.75f);
  EXPECT_FLOAT_EQ(animator.GetFloat("Blend_Idle_ID"), 0.75f);
  animator.SetInteger("Result", 2);
  EXPECT_EQ(animator.GetInteger(result), 2);
  // Three entries for three names, although each was written one way and read the other. A
  // mismatch between name and hash would have created more.
  EXPECT_EQ(animator.parameters().size(), 3u);
  EXPECT_EQ(animator.WriteCount("IsMove"), 2);
  EXPECT_EQ(animator.WriteCount(blend), 1);
  // Two writes to IsMove and one each to Blend_Idle_ID and Result make 4; the reads between them
  // add nothing.
  EXPECT_EQ(animator.totalWriteCount(), 4);
  // Created through its hash first, the parameter takes its name at the first named write.
  ASSERT_NE(animator.FindParameter(blend), nullptr);
  // A hash cannot be turned back into text, so a parameter first written through its hash has no
  // name to show yet.
  EXPECT_EQ(animator.FindParameter(blend)->name, "");
  animator.SetFloat("Blend_Idle_ID", 1);
  EXPECT_EQ(animator.FindParameter(blend)->name, "Blend_Idle_ID");
}

TEST_F(AnimatorTest, UnknownReadsAreZeroAndCreateNothing) {
  EXPECT_FALSE(animator.GetBool("Nope"));
  EXPECT_EQ(animator.GetFloat("Nope"), 0);
  EXPECT_EQ(animator.GetInteger("Nope"), 0);
  EXPECT_FALSE(animator.ConsumeTrigger("Nope"));
  EXPECT_FALSE(animator.HasParameter("Nope"));
  EXPECT_EQ(animator.WriteCount("Nope"), 0);
}

// A declared type is binding. All three writes below are dropped: the value stays false, the write
// count stays 0, and repeated mistakes do not flood the log.
TEST_F(AnimatorTest, WriteOfTheWrongTypeIsRefusedWithOneWarning) {
  LogCapture log;
  animator.DeclareBool("IsHit");
  animator.SetFloat("IsHit", 1);
  animator.SetFloat("IsHit", 1);
  animator.SetTrigger("IsHit");
  EXPECT_FALSE(animator.GetBool("IsHit"));
  EXPECT_EQ(animator.WriteCount("IsHit"), 0);
  EXPECT_EQ(log.Count("'IsHit' is a Bool"), 1);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilConsumedOrReset) {
  const int flip = Animator::StringToHash("Flip");
  animator.SetTrigger("Flip");
  // Passing frames do not clear a trigger; it waits for a reader or a reset.
  engine.RunFrames(3);
  EXPECT_TRUE(animator.IsTriggerSet(flip));
  EXPECT_TRUE(animator.ConsumeTrigger(flip));
  EXPECT_FALSE(animator.IsTriggerSet("Flip"));
  EXPECT_FALSE(animator.ConsumeTrigger("Flip"));  // once per set
  animator.SetTrigger(flip);
  animator.ResetTrigger("Flip");
  EXPECT_FALSE(animator.ConsumeTrigger(flip));
  // The three writes are SetTrigger by name, SetTrigger by hash and ResetTrigger, so a reset
  // counts although it clears.
  EXPECT_EQ(animator.WriteCount(flip), 3);  // consuming is not a write
}

TEST_F(AnimatorTest, RebindRestoresDeclaredDefaultsAndClearsTheRest) {
  animator.DeclareBool("IsGrounded", true);
  animator.DeclareFloat("Blend_Move_ID", 0.5f);
  animator.DeclareInteger("Result", 1);
  animator.DeclareTrigger("Attack");
  EXPECT_TRUE(animator.GetBool("IsGrounded"));
  animator.SetBool("IsGrounded", false);
  animator.SetFloat("Blend_Move_ID", 3);
  animator.SetInteger("Result", 2);
  animator.SetTrigger("Attack");
  animator.SetBool("IsMove", true);  // undeclared: created by the write
  animator.speed = 0.5f;

  animator.Rebind();
  EXPECT_TRUE(animator.GetBool("IsGrounded"));
  EXPECT_FLOAT_EQ(animator.GetFloat("Blend_Move_ID"), 0.5f);
  EXPECT_EQ(animator.GetInteger("Result"), 1);
  EXPECT_FALSE(animator.IsTriggerSet("Attack"));
  // An undeclared parameter survives Rebind as an entry, but with no declared default its value
  // falls back to false.
  EXPECT_TRUE(animator.HasParameter("IsMove"));
  EXPECT_FALSE(animator.GetBool("IsMove"));
  EXPECT_EQ(animator.rebindCount(), 1);
  EXPECT_FLOAT_EQ(animator.speed, 0.5f);  // playback settings are not parameters
}

TEST_F(AnimatorTest, DeclarationsComeFromTheFileAndReachClones) {
  ContentLibrary library(engine);
  // The Bool default is written as the number 1 and must read as true. The trigger has no default,
  // and its type alone is checked.
  GameObject* rival = library.AddTemplate(nlohmann::json::parse(R"({"name": "Rival",
      "components": [{"type": "Animator", "speed": 1.5, "parameters": [
        {"name": "IsMove", "type": "Bool", "default": 1},
        {"name": "Blend_Attack_ID", "type": "Float", "default": 0.25},
        {"name": "Attack", "type": "Trigger"}]}]})"),
                                          "rival.json");
  ASSERT_NE(rival, nullptr);
  EXPECT_EQ(library.errorCount(), 0);
  GameObject* copy = engine.Instantiate(*rival);
  ASSERT_NE(copy, nullptr);
  Animator* a = copy->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  EXPECT_TRUE(a->GetBool("IsMove"));
  EXPECT_FLOAT_EQ(a->GetFloat("Blend_Attack_ID"), 0.25f);
  ASSERT_NE(a->FindParameter("Attack"), nullptr);
  EXPECT_EQ(a->FindParameter("Attack")->type, AnimatorParameterType::Trigger);
  // The clone's writes are its own.
  a->SetBool("IsMove", false);
  EXPECT_TRUE(rival->GetComponent<Animator>()->GetBool("IsMove"));

  LogCapture log;
  library.AddTemplate(nlohmann::json::parse(R"({"name": "Bad",
      "components": [{"type": "Animator", "parameters": [{"name": "X", "type": "Vector"}]}]})"),
                      "bad.json");
  // The count was 0 after the first template, so an increase can come only from the unknown type
  // "Vector".
  EXPECT_GT(library.errorCount(), 0);
}

}  // namespace
}  // namespace dz
