// What the page says the user did, read as data: each verb with the keys it
// takes, and every other text no message, with the reason.
#include "field_edit_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

std::string Message(const std::string& json) { return std::string(kFieldEditMessagePrefix) + json; }

TEST(FieldEditMessage, ReadsEachVerbWithTheKeysItTakes) {
    struct Case {
        std::string json;
        EditVerb verb;
        std::optional<std::size_t> corner;
    } const cases[] = {
        {R"({"verb":"preview-move","revision":3,"corner":1,"at":[30.52,114.31]})", EditVerb::PreviewMove, 1},
        {R"({"verb":"preview-add","revision":3,"after":0,"at":[30.52,114.31]})", EditVerb::PreviewAdd, 0},
        {R"({"verb":"move","revision":3,"corner":200,"at":[-90,180]})", EditVerb::Move, 200},
        {R"({"verb":"add","revision":3,"after":3,"at":[30.52,114.31]})", EditVerb::Add, 3},
        {R"({"verb":"remove","revision":3,"corner":2})", EditVerb::Remove, 2},
        {R"({"verb":"leave-out","revision":3,"box":[30.51,114.30,30.52,114.31]})", EditVerb::LeaveOut, std::nullopt},
        {R"({"verb":"undo","revision":3})", EditVerb::Undo, std::nullopt},
        {R"({"verb":"redo","revision":3})", EditVerb::Redo, std::nullopt},
        {R"({"verb":"context","revision":3,"corner":-1,"view":[30.5,114.3,30.6,114.4]})", EditVerb::Context,
         std::nullopt},
        {R"({"verb":"context","revision":3,"corner":2,"view":[30.5,114.3,30.6,114.4]})", EditVerb::Context, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const EditMessageRead read = ReadEditMessage(Message(c.json));
        ASSERT_TRUE(read.message) << read.whyNot;
        EXPECT_EQ(read.message->verb, c.verb);
        EXPECT_EQ(read.message->revision, 3u);
        EXPECT_EQ(read.message->corner, c.corner);
    }
    const EditMessage move = *ReadEditMessage(Message(R"({"verb":"move","revision":0,"corner":0,"at":[30.52,114.31]})")).message;
    EXPECT_EQ(move.at.latitude, 30.52);
    EXPECT_EQ(move.at.longitude, 114.31);
    const EditMessage box =
        *ReadEditMessage(Message(R"({"verb":"leave-out","revision":0,"box":[30.51,114.30,30.52,114.31]})")).message;
    EXPECT_TRUE(box.box.Holds(30.515, 114.305));
    EXPECT_FALSE(box.box.Holds(30.525, 114.305));
}

TEST(FieldEditMessage, AnythingElseIsNoMessage) {
    const std::string longest = Message(R"({"verb":"undo","revision":3,"x":")") + std::string(kMostEditMessageBytes, 'a') + "\"}";
    struct Case {
        std::string text;
        const char* why;
    } const cases[] = {
        {"base-map:osm", "not a field edit message"},
        {longest, "longer than 4096 bytes"},
        {Message("{\"verb\":\"undo\""), "not a JSON object"},
        {Message("[\"undo\"]"), "not a JSON object"},
        {Message(R"({"revision":3})"), "no verb"},
        {Message(R"({"verb":"eval","revision":3})"), "unknown verb"},
        {Message(R"({"verb":"Undo","revision":3})"), "unknown verb"},
        {Message(R"({"verb":"undo","revision":3,"corner":1})"), "a key the verb does not take"},
        {Message(R"({"verb":"move","revision":3,"corner":1,"at":[30,114],"after":0})"), "a key the verb does not take"},
        {Message(R"({"verb":"undo"})"), "no revision"},
        {Message(R"({"verb":"undo","revision":-1})"), "no revision"},
        {Message(R"({"verb":"undo","revision":"3"})"), "no revision"},
        {Message(R"({"verb":"move","revision":3,"at":[30,114]})"), "no corner"},
        {Message(R"({"verb":"move","revision":3,"corner":1.5,"at":[30,114]})"), "no corner"},
        {Message(R"({"verb":"move","revision":3,"corner":-1,"at":[30,114]})"), "a corner out of range"},
        {Message(R"({"verb":"remove","revision":3,"corner":201})"), "a corner out of range"},
        {Message(R"({"verb":"context","revision":3,"corner":-2,"view":[30,114,31,115]})"), "a corner out of range"},
        {Message(R"({"verb":"move","revision":3,"corner":1})"), "no position"},
        {Message(R"({"verb":"move","revision":3,"corner":1,"at":[90.5,114]})"), "no position"},
        {Message(R"({"verb":"move","revision":3,"corner":1,"at":["30","114"]})"), "no position"},
        {Message(R"({"verb":"move","revision":3,"corner":1,"at":[30,114,0]})"), "no position"},
        {Message(R"({"verb":"move","revision":3,"corner":1,"at":[30,1e999]})"), "not a JSON object"},
        {Message(R"({"verb":"leave-out","revision":3,"box":[30.52,114.30,30.51,114.31]})"), "no box"},
        {Message(R"({"verb":"leave-out","revision":3,"box":[30.51,114.30,30.52]})"), "no box"},
        {Message(R"({"verb":"context","revision":3,"corner":1})"), "no box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        const EditMessageRead read = ReadEditMessage(c.text);
        EXPECT_FALSE(read.message);
        EXPECT_EQ(read.whyNot, c.why);
    }
}

}  // namespace
}  // namespace ostrel
