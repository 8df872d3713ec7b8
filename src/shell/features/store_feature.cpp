/*
 * Turns one page call on a key-value store into a JSON answer and sends it through the call's
 * responder. The answer function reads the arguments in a fixed order: load needs path and
 * autoSave; every other command needs rid, where save stops, while get and set also need key. A
 * failure that is returned or thrown becomes a rejection, so each call gets exactly one answer.
 */
#include "shell/features/store_feature.h"

#include <exception>

#include "shell/features/feature_args.h"

namespace corvexa::shell {

namespace {

constexpr std::string_view kLoad = "shell:store.load";
constexpr std::string_view kGet = "shell:store.get";
constexpr std::string_view kSet = "shell:store.set";
constexpr std::string_view kSave = "shell:store.save";

// The answer's JSON text, or the first failure.
Result<std::string> answer(KeyValueStores& stores, const InvokeCall& call) {
    FeatureArgs args(call);
    if (call.command == kLoad) {
        auto path = args.text("path");
        if (!path) return path.take_error();
        auto auto_save = args.boolean_or("autoSave", true);
        if (!auto_save) return auto_save.take_error();
        auto rid = stores.load(*path, *auto_save);
        if (!rid) return rid.take_error();
        return std::to_string(*rid);
    }
    // Every command after load names its store by rid, so a bad rid fails before the command is
    // told apart.
    auto rid = args.id("rid");
    if (!rid) return rid.take_error();
    if (call.command == kSave) {
        if (auto r = stores.save(*rid); !r) return r.take_error();
        return std::string("null");
    }
    auto key = args.text("key");
    if (!key) return key.take_error();
    if (call.command == kGet) {
        auto v = stores.get(*rid, *key);
        if (!v) return v.take_error();
        // A found key gives [value, true] and a missing one gives [null, false], so the page can
        // tell a stored null from an absent key.
        Json pair = Json::array({*v ? **v : Json(), v->has_value()});
        return to_json_compact(pair);
    }
    if (auto r = stores.set(*rid, *key, args.value_or_null("value")); !r) return r.take_error();
    return std::string("null");
}

}  // namespace

bool is_store_command(std::string_view command) {
    return command == kLoad || command == kGet || command == kSet || command == kSave;
}

void run_store_command(KeyValueStores& stores, InvokeCall& call) {
    // The placeholder error is always replaced, either by the result of answer or by the text of
    // the caught exception.
    Result<std::string> r = make_error("");
    try {
        r = answer(stores, call);
    } catch (const std::exception& e) {
        // nlohmann reports a few value errors by throwing; the page gets them as a failure.
        r = make_error(std::string("the store could not carry out ") + call.command + ": " +
                       e.what());
    }
    if (r)
        call.responder->resolve(std::move(*r));
    else
        call.responder->reject(r.error());
}

}  // namespace corvexa::shell
