#include "field_edit_message.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

#include "earth_position.hpp"
#include "side_selection.hpp"

namespace ostrel {
namespace {

using Json = nlohmann::json;

struct VerbName {
    EditVerb verb;
    const char* name;
};

constexpr VerbName kVerbs[] = {
    {EditVerb::PreviewMove, "preview-move"}, {EditVerb::PreviewAdd, "preview-add"},
    {EditVerb::Move, "move"},                {EditVerb::Add, "add"},
    {EditVerb::Remove, "remove"},            {EditVerb::LeaveOut, "leave-out"},
    {EditVerb::Undo, "undo"},                {EditVerb::Redo, "redo"},
    {EditVerb::Context, "context"},
};

// The keys each verb takes besides "verb" and "revision".
struct VerbKeys {
    bool corner = false;  // "corner"
    bool after = false;   // "after"
    bool at = false;
    bool box = false;
    bool view = false;
};

VerbKeys KeysOf(EditVerb verb) {
    switch (verb) {
        case EditVerb::PreviewMove:
        case EditVerb::Move: return {true, false, true, false, false};
        case EditVerb::PreviewAdd:
        case EditVerb::Add: return {false, true, true, false, false};
        case EditVerb::Remove: return {true, false, false, false, false};
        case EditVerb::LeaveOut: return {false, false, false, true, false};
        case EditVerb::Context: return {true, false, false, false, true};
        case EditVerb::Undo:
        case EditVerb::Redo: return {};
    }
    return {};
}

EditMessageRead No(std::string why) { return EditMessageRead{std::nullopt, std::move(why)}; }

std::optional<GeoPosition> Position(const Json& value) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return std::nullopt;
    const GeoPosition p{value[0].get<double>(), value[1].get<double>()};
    if (!IsPositionOnEarth(p.latitude, p.longitude)) return std::nullopt;
    return p;
}

std::optional<GeoBox> Box(const Json& value) {
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    for (const Json& n : value) {
        if (!n.is_number()) return std::nullopt;
    }
    const GeoBox box{value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>()};
    if (!IsPositionOnEarth(box.south, box.west) || !IsPositionOnEarth(box.north, box.east)) return std::nullopt;
    if (!(box.south <= box.north) || !(box.west <= box.east)) return std::nullopt;
    return box;
}

}  // namespace

bool IsEditMessage(std::string_view text) { return text.rfind(kFieldEditMessagePrefix, 0) == 0; }

EditMessageRead ReadEditMessage(std::string_view text) {
    if (text.size() > kMostEditMessageBytes) return No("longer than " + std::to_string(kMostEditMessageBytes) + " bytes");
    if (!IsEditMessage(text)) return No("not a field edit message");
    text.remove_prefix(sizeof kFieldEditMessagePrefix - 1);
    const Json object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) return No("not a JSON object");

    const auto verbKey = object.find("verb");
    if (verbKey == object.end() || !verbKey->is_string()) return No("no verb");
    const std::string& verbName = verbKey->get_ref<const std::string&>();
    const VerbName* found = nullptr;
    for (const VerbName& v : kVerbs) {
        if (verbName == v.name) found = &v;
    }
    if (!found) return No("unknown verb");
    EditMessage message;
    message.verb = found->verb;
    const VerbKeys keys = KeysOf(message.verb);

    for (const auto& [key, value] : object.items()) {
        const bool known = key == "verb" || key == "revision" || (key == "corner" && keys.corner) ||
                           (key == "after" && keys.after) || (key == "at" && keys.at) ||
                           (key == "box" && keys.box) || (key == "view" && keys.view);
        if (!known) return No("a key the verb does not take");
        (void)value;
    }
    const auto revision = object.find("revision");
    if (revision == object.end() || !revision->is_number_unsigned()) return No("no revision");
    message.revision = revision->get<std::uint64_t>();

    const char* cornerKey = keys.corner ? "corner" : keys.after ? "after" : nullptr;
    if (cornerKey) {
        const auto corner = object.find(cornerKey);
        if (corner == object.end() || !corner->is_number_integer()) return No("no corner");
        const std::int64_t k = corner->get<std::int64_t>();
        // The menu may be asked for away from every corner.
        if (message.verb == EditVerb::Context && k == -1) {
            message.corner.reset();
        } else if (k < 0 || k > static_cast<std::int64_t>(kMostSides)) {
            return No("a corner out of range");
        } else {
            message.corner = static_cast<std::size_t>(k);
        }
    }
    if (keys.at) {
        const auto at = object.find("at");
        const std::optional<GeoPosition> p = at == object.end() ? std::nullopt : Position(*at);
        if (!p) return No("no position");
        message.at = *p;
    }
    if (keys.box || keys.view) {
        const auto box = object.find(keys.box ? "box" : "view");
        const std::optional<GeoBox> b = box == object.end() ? std::nullopt : Box(*box);
        if (!b) return No("no box");
        message.box = *b;
    }
    return EditMessageRead{message, {}};
}

}  // namespace ostrel
