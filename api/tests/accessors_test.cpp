/*
 * Exercises the accessors for the document, the language and the user interface language, all kept
 * in one engine object that the first call creates. Each setter is also the getter, so most checks
 * call it once with a value and again without one to see what was stored. The document accessor
 * answers with the old value and the language accessors with the new one.
 */
#include <gtest/gtest.h>

#include "api/tests/api_fixture.hpp"
#include "host/class_registry.hpp"

namespace tlumacz {
namespace {

using testing::texts;
using testing::utf8;

using testing::ApiTest;

TEST_F(ApiTest, FirstCallCreatesTheEngineWithEmptySettings) {
  // Has to come before any accessor call, since the first one registers the engine.
  EXPECT_FALSE(host::ClassRegistry::process().is_registered("TxtEngine"));
  EXPECT_EQ(TXTLANGUAGE(), Value(""));
  EXPECT_TRUE(host::ClassRegistry::process().is_registered("TxtEngine"));
  EXPECT_EQ(TXTDOCUMENT(), Value(""));
  EXPECT_EQ(TXTUILANGUAGE(), Value(""));
}

TEST_F(ApiTest, DocumentReturnsThePreviousValue) {
  EXPECT_EQ(TXTDOCUMENT("Faktura"), Value(""));
  EXPECT_EQ(TXTDOCUMENT(), Value("Faktura"));
  EXPECT_EQ(TXTDOCUMENT(" Paragon "), Value("Faktura"));
  // The empty text is stored like any other; only the next call shows it, because this one returns
  // what was there before.
  EXPECT_EQ(TXTDOCUMENT(""), Value(" Paragon "));  // stored untrimmed
  EXPECT_EQ(TXTDOCUMENT(), Value(""));
}

TEST_F(ApiTest, LanguagesReturnTheValueAfterTheCall) {
  EXPECT_EQ(TXTLANGUAGE("angielski"), Value("angielski"));
  EXPECT_EQ(TXTLANGUAGE(), Value("angielski"));
  EXPECT_EQ(TXTUILANGUAGE(" polski "), Value(" polski "));
  EXPECT_EQ(TXTLANGUAGE(), Value("angielski")) << "the UI language is a variable of its own";
  EXPECT_EQ(TXTLANGUAGE(""), Value(""));
}

TEST_F(ApiTest, ValuesThatAreNotTextsChangeNothing) {
  TXTLANGUAGE("angielski");
  TXTDOCUMENT("Faktura");
  // One sample each of a number, a logical, Nothing and an array; even an array that holds a text
  // does not count as a text.
  for (const Value& v : {Value(3), Value(true), Value(Nothing{}), Value(Array{Value("x")})}) {
    EXPECT_EQ(TXTLANGUAGE(v), Value("angielski"));
    EXPECT_EQ(TXTUILANGUAGE(v), Value(""));
    EXPECT_EQ(TXTDOCUMENT(v), Value("Faktura"));
  }
}

TEST_F(ApiTest, BatchFunctionsReturnNothingAndLanguagesAreNeverEmpty) {
  EXPECT_EQ(TXTBEGIN(), Value(Nothing{}));
  EXPECT_EQ(TXTEND(), Value(Nothing{}));
  EXPECT_EQ(texts(TXTLANGUAGES()), std::vector<std::string>{"angielski"});
}

}  // namespace
}  // namespace tlumacz
