#pragma once
// How a row of the program's table is written: the arguments its body takes, in decoding
// order, each an argument the page sends (key and kind) or the shared state it reads, and a
// body that gets their decoded values. This declaration is the one place a command's
// arguments are written: the decoding, the table's listing, the hostile-input test and the
// bridge's choice of lane (the argument that names a storage entry) all read it.
//
//     command("seek", Runs::Task, ActsOn::MediaSession, Answer::Boolean,
//             takes(arg::state<Media>(), arg::u64("positionMs")),
//             [](const shell::AppHandlePtr& app, const Media& m, std::uint64_t position) {...})
//
// The body takes the application handle first when it needs it, then one value per declared
// argument: std::string for text, bool, double for a number, std::uint64_t, std::uint8_t, Json
// for any value, std::optional of these for an optional one, and T for the state of type T.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/command_table.h"

namespace corvexa {

namespace arg {

// An argument the page sends under `key`.
template <ArgKind K, bool Optional>
struct Page {
    std::string_view key;
    bool names_entry = false;  // its value names the storage entry the call acts on
};

// The shared value of type T that run() registers: the injected `state`, which no page key
// reaches.
template <class T>
struct State {};

// Makes the argument the page sends under a key: arg::text("key").
template <ArgKind K, bool Optional>
struct PageArg {
    constexpr Page<K, Optional> operator()(std::string_view key) const { return {key}; }
};

inline constexpr PageArg<ArgKind::Text, false> text{};
inline constexpr PageArg<ArgKind::Boolean, false> boolean{};
inline constexpr PageArg<ArgKind::Number, false> number{};
inline constexpr PageArg<ArgKind::U64, false> u64{};
inline constexpr PageArg<ArgKind::U8, false> u8{};
inline constexpr PageArg<ArgKind::Any, false> any{};
inline constexpr PageArg<ArgKind::Text, true> optional_text{};
inline constexpr PageArg<ArgKind::Boolean, true> optional_boolean{};
inline constexpr PageArg<ArgKind::Number, true> optional_number{};
inline constexpr PageArg<ArgKind::U64, true> optional_u64{};

// The text the page sends under `key` that names the storage entry a call acts on (a row on
// ActsOn::StorageEntry): the bridge puts calls whose texts reduce to one entry into one lane.
struct EntryKeyArg {
    constexpr Page<ArgKind::Text, false> operator()(std::string_view key) const {
        return {key, true};
    }
};
inline constexpr EntryKeyArg entry_key{};

template <class T>
constexpr State<T> state() {
    return {};
}

}  // namespace arg

// The arguments of one row, in decoding order.
template <class... Params>
constexpr std::tuple<Params...> takes(Params... params) {
    return {params...};
}

namespace row_detail {

// False, but only once a kind is given: a static_assert on it fires only in the branch that is
// instantiated, and no compiler takes it for a comparison that is always false.
template <ArgKind>
inline constexpr bool no_such_kind = false;

template <ArgKind K, bool Optional>
auto decode(const CommandContext& ctx, const arg::Page<K, Optional>& a) {
    const CommandArgs& args = ctx.args;
    if constexpr (Optional) {
        if constexpr (K == ArgKind::Text)
            return args.optional_text(a.key);
        else if constexpr (K == ArgKind::Boolean)
            return args.optional_boolean(a.key);
        else if constexpr (K == ArgKind::Number)
            return args.optional_number(a.key);
        else if constexpr (K == ArgKind::U64)
            return args.optional_u64(a.key);
        else
            static_assert(no_such_kind<K>, "the decoder has no optional form of this kind");
    } else {
        if constexpr (K == ArgKind::Text)
            return args.text(a.key);
        else if constexpr (K == ArgKind::Boolean)
            return args.boolean(a.key);
        else if constexpr (K == ArgKind::Number)
            return args.number(a.key);
        else if constexpr (K == ArgKind::U64)
            return args.u64(a.key);
        else if constexpr (K == ArgKind::U8)
            return args.u8(a.key);
        else
            return args.any(a.key);
    }
}

template <class T>
Result<T> decode(const CommandContext& ctx, const arg::State<T>&) {
    return ctx.state<T>();
}

template <ArgKind K, bool Optional>
void describe(std::vector<ArgSpec>& out, const arg::Page<K, Optional>& a) {
    out.push_back({std::string(a.key), K, Optional, a.names_entry});
}

template <class T>
void describe(std::vector<ArgSpec>&, const arg::State<T>&) {}

template <class R>
struct ResultValue;
template <class T>
struct ResultValue<Result<T>> {
    using type = T;
};

// The value a declared argument decodes to.
template <class P>
using Decoded = typename ResultValue<decltype(decode(std::declval<const CommandContext&>(),
                                                     std::declval<const P&>()))>::type;

template <class Body, class... Values>
constexpr bool takes_app =
    std::is_invocable_r_v<CommandOutput, const Body&, const shell::AppHandlePtr&, Values...>;

template <class Body, class... Values>
constexpr bool takes_values = std::is_invocable_r_v<CommandOutput, const Body&, Values...>;

// Decodes the arguments from the I-th on, in order, then runs the body with every value. The
// first refusal ends the call: no later argument is looked at and the body does not run.
template <std::size_t I, class Params, class Body, class... Values>
CommandOutput decode_and_run(CommandContext& ctx, const Params& params, const Body& body,
                             Values&&... values) {
    if constexpr (I == std::tuple_size_v<Params>) {
        if constexpr (takes_app<Body, Values&&...>)
            return body(ctx.app, std::forward<Values>(values)...);
        else
            return body(std::forward<Values>(values)...);
    } else {
        auto decoded = decode(ctx, std::get<I>(params));
        if (!decoded) return decoded.take_error();
        return decode_and_run<I + 1>(ctx, params, body, std::forward<Values>(values)...,
                                     std::move(*decoded));
    }
}

}  // namespace row_detail

// A row of the program's table: its decoding is made from `params`, and the table's listing
// shows the page's arguments among them.
template <class... Params, class Body>
CommandDef command(std::string name, Runs runs, ActsOn acts, Answer answer,
                   std::tuple<Params...> params, Body body) {
    static_assert(row_detail::takes_app<Body, row_detail::Decoded<Params>...> ||
                      row_detail::takes_values<Body, row_detail::Decoded<Params>...>,
                  "a command's body takes the application handle (or not), then one value of "
                  "each declared argument's kind, in the declared order: declare in takes() "
                  "every argument the body takes");
    std::vector<ArgSpec> specs;
    std::apply([&](const auto&... p) { (row_detail::describe(specs, p), ...); }, params);
    CommandDef def{std::move(name), runs, acts, {}, std::move(specs), answer};
    def.body = [params = std::move(params), body = std::move(body)](CommandContext& ctx) {
        return row_detail::decode_and_run<0>(ctx, params, body);
    };
    return def;
}

}  // namespace corvexa
