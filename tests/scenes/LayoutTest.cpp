// The screens' layout files: a broken one is refused whole with a message that names the file, the
// object and the field; a binder asking for an object or widget the layout lacks fails the same way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/store/DataError.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Layout.h"
#include "scenes/LayoutBinder.h"
#include "scenes/Palette.h"

namespace {
using scenes::Layout;
using scenes::Palette;

// The palette is parsed once, on the first call, and shared by the tests after that. It knows two
// colours, "gold" written as a hex string and "shade" as a list of four numbers, so a layout that
// asks for another name, such as "golden", is refused.
const Palette& TestPalette() {
  static const Palette p = Palette::Parse(R"({"colors": {"gold": "#ffd23f", "shade": [0, 0, 0, 0.5]}})");
  return p;
}

// Takes the layout's objects as comma-separated JSON without the brackets, which are added here. A
// refusal comes back as the text of the DataError, an accepted layout as "(accepted)"; an
// exception of another type is not caught and fails the test.
std::string ErrorOf(const std::string& objects) {
  try {
    Layout::Parse("probe.layout.json", R"({"objects": [)" + objects + "]}", TestPalette());
  } catch (const engine::DataError& e) {
    return e.what();
  }
  return "(accepted)";
}

// Has no parent, so it can stand first in a list. Cases add further objects by appending text that
// begins with a comma.
const std::string kPanel = R"({"name": "Panel", "stretch": true})";

// Objects n1 to n<depth>, each inside the one before.
std::string Chain(int depth) {
  // n1 is written outside the loop because it has no parent to name. Chain(2) therefore gives n1,
  // then n2 with parent "n1"; a depth of 1 gives n1 alone.
  std::string objects = R"({"name": "n1", "stretch": true})";
  for (int i = 2; i <= depth; ++i)
    objects += R"(, {"name": "n)" + std::to_string(i) + R"(", "parent": "n)" + std::to_string(i - 1) +
               R"(", "stretch": true})";
  return objects;
}

TEST(Layout, BrokenFilesAreRefusedNamingFileObjectAndField) {
  struct Case {
    const char* what;
    std::string objects;
    // Only part of the message has to match, so a case may leave out the end, as "nested thousands
    // deep" does.
    std::string says;
  };
  // Stops before the object itself, because a case continues either with a quoted name or, where
  // the name is what is missing, with the object's number counted from 1, as in "#1".
  const std::string at = "layout file 'probe.layout.json', object ";
  // Except for the two depth cases, each list has a single fault, so the expected message cannot
  // be hidden by another one. The depth messages spell out 'n33', 33 and 32, so they must change
  // together with Layout::kMaxDepth.
  const std::vector<Case> cases = {
      {"missing size", kPanel + R"(, {"name": "Ok", "parent": "Panel", "anchor": [0.5, 0.5]})",
       at + "'Ok', field 'size': missing"},
      {"missing name", R"({"stretch": true})", at + "#1, field 'name': missing"},
      {"wrong type", kPanel + R"(, {"name": "Ok", "parent": "Panel", "anchor": [0.5, 0.5], "size": "big"})",
       at + "'Ok', field 'size': expected [width, height]"},
      {"wrong type nested", R"({"name": "Title", "stretch": true, "text": {"size": "large"}})",
       at + "'Title', field 'text.size': expected a whole number"},
      {"unknown field", R"({"name": "Panel", "stretch": true, "colour": "gold"})",
       at + "'Panel', field 'colour': unknown field"},
      {"unknown nested field", R"({"name": "Panel", "stretch": true, "image": {"sprite": "a", "tint": "gold"}})",
       at + "'Panel', field 'image.tint': unknown field"},
      {"unknown colour", R"({"name": "Panel", "stretch": true, "image": {"color": "golden"}})",
       at + "'Panel', field 'image.color': \"golden\" is not a colour of palette.json"},
      {"duplicate name", kPanel + "," + kPanel, at + "'Panel', field 'name': a second object at \"Panel\""},
      {"missing parent", R"({"name": "Label", "parent": "Button", "stretch": true})",
       at + "'Label', field 'parent': no object \"Button\" before this one"},
      {"parent after child", R"({"name": "Label", "parent": "Panel", "stretch": true},)" + kPanel,
       at + "'Label', field 'parent': no object \"Panel\" before this one"},
      {"stretch with a size", R"({"name": "Panel", "stretch": true, "size": [1, 1]})",
       at + "'Panel', field 'size': a stretched object covers its parent"},
      {"unknown choice", R"({"name": "Panel", "stretch": true, "button": "fancy"})",
       at + "'Panel', field 'button': expected one of standard, plain"},
      {"parent named twice", kPanel + R"(, {"name": "Dim", "stretch": true}, {"name": "Ok", "parent": "Panel",
          "stretch": true}, {"name": "Ok", "parent": "Dim", "stretch": true}, {"name": "label", "parent": "Ok",
          "stretch": true})",
       at + "'label', field 'parent': \"Ok\" names several objects; give its path"},
      {"nested one too deep", Chain(Layout::kMaxDepth + 1),
       at + "'n33', field 'parent': nested 33 deep; a layout nests at most 32 deep"},
      {"nested thousands deep", Chain(5000), at + "'n33', field 'parent': nested 33 deep"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.objects);
    // A layout wrongly accepted fails here too, since "(accepted)" contains none of the expected
    // texts.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
  // The counterpart to the refusals: an anchored object with a size, an image in a palette colour
  // and a text passes, so the cases above fail for their fault and not for using these fields.
  EXPECT_EQ(ErrorOf(kPanel + R"(, {"name": "Ok", "parent": "Panel", "anchor": [0, 1], "size": [10, 20],
                                   "image": {"color": "shade", "raycast": false}, "text": {"key": "k", "size": 40}})"),
            "(accepted)");
  // The limit is inclusive: a chain of 32 passes here, while the table has one of 33 refused.
  EXPECT_EQ(ErrorOf(Chain(Layout::kMaxDepth)), "(accepted)");
  // The same two "Ok" objects as in the case "parent named twice"; only the label's parent
  // differs, "Dim/Ok" instead of the ambiguous "Ok".
  EXPECT_EQ(ErrorOf(kPanel + R"(, {"name": "Dim", "stretch": true}, {"name": "Ok", "parent": "Panel", "stretch": true},
                                   {"name": "Ok", "parent": "Dim", "stretch": true},
                                   {"name": "label", "parent": "Dim/Ok", "stretch": true})"),
            "(accepted)")
      << "a name that several objects answer to is found by its path";
}

TEST(Layout, BrokenPaletteNamesTheColour) {
  try {
    // "#ffd23" is one digit short of six while "ink" is well formed, so the message has to pick
    // out "gold".
    Palette::Parse(R"({"colors": {"gold": "#ffd23", "ink": "#1c1433"}})");
    FAIL() << "accepted";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("palette file 'palette.json', colour 'gold'"), std::string::npos) << e.what();
  }
}

// Same names under other parents stay apart: the binder asks by path, and a name that several objects
// answer to, or none, is an error naming file and object.
TEST(Layout, TheBinderFindsByNameOrPathAndFailsLoudlyOnAnAbsentName) {
  engine::Scene::Active();
  engine::GameObject& host = engine::Scene::Active().Create("Host");
  // Both buttons have a child called "label", so that name alone is ambiguous and only a path
  // tells the two apart. Panel is marked inactive for the check around Finish at the end.
  const Layout layout = Layout::Parse("probe.layout.json", R"({"objects": [
      {"name": "Panel", "stretch": true, "active": false},
      {"name": "Ok", "parent": "Panel", "anchor": [0.5, 0], "position": [0, 60], "size": [300, 100], "button": "plain"},
      {"name": "label", "parent": "Ok", "stretch": true, "text": {"value": "OK", "size": 40, "color": "gold"}},
      {"name": "No", "parent": "Panel", "anchor": [0.5, 0], "size": [300, 100], "button": "plain"},
      {"name": "label", "parent": "No", "stretch": true, "text": {"value": "NO", "size": 40}}]})",
                                      TestPalette());
  scenes::LayoutBinder view(layout, host, {});
  // A path need not begin at the top: "Ok/label" is enough to single out one label, and the full
  // "Panel/No/label" works as well.
  EXPECT_EQ(view.Text("Ok/label").text(), "OK");
  EXPECT_EQ(view.Text("Panel/No/label").text(), "NO");
  EXPECT_EQ(view.Object("Ok").GetComponent<engine::ui::RectTransform>()->anchoredPosition.y, 60);
  // Passes only if the request throws a DataError containing the given text. ADD_FAILURE does not
  // end the test, so the requests after a failed one are still tried.
  const auto fails = [](const std::function<void()>& ask, const std::string& says) {
    try {
      ask();
      ADD_FAILURE() << "no error for " << says;
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  };
  const std::string at = "layout file 'probe.layout.json', object ";
  fails([&] { view.Object("Cancel"); }, at + "'Cancel': no such object");
  fails([&] { view.Text("label"); }, at + "'label': several objects answer to this");
  // The object exists but was given no image, so the message names the missing field rather than a
  // missing object.
  fails([&] { view.Image("Ok"); }, at + "'Ok', field 'image': missing");
  // Neither label has a button, yet the ambiguous name is what gets reported: the object is
  // settled before its field is looked at. With the path in the next request, the missing button
  // comes to light.
  fails([&] { view.Button("label"); }, at + "'label': several objects");
  fails([&] { view.Button("Ok/label"); }, at + "'Ok/label', field 'button': missing");
  EXPECT_TRUE(view.Object("Panel").activeSelf()) << "active flags wait for Finish";
  view.Finish();
  EXPECT_FALSE(view.Object("Panel").activeSelf());
  // The host was created in the active scene, which outlives this test's local variables, so it
  // has to be removed explicitly.
  engine::Destroy(&host);
}

}  // namespace
