// Object names are copied from a view: a name cut out of a longer text keeps only its own characters, a
// long one is kept whole, and the objects are found by them as ever.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace {

TEST(ObjectNameTest, NamesAreCopiedFromTheirViewOnly) {
    engine::Scene scene;
    const std::string text = "TrackStoneColumn";
    const std::string longName(100, 'x');
    struct Case {
        std::string_view name;
        std::string kept;
    };
    const Case cases[] = {
        {std::string_view(text).substr(0, 5), "Track"},  // not ended where the view ends
        {std::string_view(text).substr(5, 5), "Stone"},  // from the middle of the text
        {longName, longName},                            // longer than a short string holds in place
        {"", ""},
    };
    engine::SceneObject* root = scene.CreateObject(std::string_view(text).substr(10));
    EXPECT_EQ(root->name(), "Column");
    for (const Case& c : cases) {
        engine::SceneObject* child = root->CreateChild(c.name);
        EXPECT_EQ(child->name(), c.kept);
        EXPECT_EQ(child->name().size(), c.kept.size());
    }
    EXPECT_EQ(scene.Find("Column"), root);
    EXPECT_EQ(root->FindChild("Track"), &root->node().child(0)->object());
    EXPECT_EQ(root->FindChild("Stone"), &root->node().child(1)->object());
    EXPECT_EQ(root->FindChild(longName), &root->node().child(2)->object());
    EXPECT_EQ(root->FindChild("TrackStone"), nullptr);
}

}  // namespace
