/*
 * Keeps the table of sink inputs and the default sink for the current connection, and carries the
 * connection attempt from ServerInfo onward. connected() asks for server info. Its answer names
 * the default sink, query_sink resolves that name to an index and monitor source, and list_inputs
 * fills the table, ending the attempt with synced() or fail(). After that, heard() turns server
 * events into the same queries, counting each in pending_ until it is answered. keep, remove_input
 * and rewatch_all keep one peak meter on each uncorked input of the default sink. dropped()
 * empties everything.
 */
#include "platform/linux/pulse/pulse_streams.h"

#include <pulse/utf8.h>

#include <cstdlib>

namespace corvexa::platform::pulse {

namespace {

using Step = Link::Step;

// A property as text; text that is not valid UTF-8 is no text at all.
std::string prop(const pa_proplist* p, const char* key) {
    const char* v = pa_proplist_gets(p, key);
    if (!v || !pa_utf8_valid(v)) return {};
    return v;
}

}  // namespace

InputRow row_of(const pa_sink_input_info& i) {
    InputRow r;
    r.index = i.index;
    r.sink = i.sink;
    r.corked = i.corked != 0;
    r.mute = i.mute != 0;
    r.volume = i.volume;
    // Only a whole decimal number that fits 32 bits is taken: "1234" gives 1234, while "12x" or an
    // empty property leaves pid at its default.
    std::string pid = prop(i.proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (!pid.empty()) {
        char* end = nullptr;
        unsigned long v = std::strtoul(pid.c_str(), &end, 10);
        if (end && *end == '\0' && v <= UINT32_MAX) r.pid = static_cast<std::uint32_t>(v);
    }
    r.binary = prop(i.proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    r.app_name = prop(i.proplist, PA_PROP_APPLICATION_NAME);
    r.role = prop(i.proplist, PA_PROP_MEDIA_ROLE);
    r.serial = prop(i.proplist, "object.serial");
    return r;
}

void StreamTable::connected() {
    query_server();
}

void StreamTable::dropped() {
    meters_.close_all();
    inputs_.clear();
    // Clearing the count means answers still owed to the old connection cannot keep settle_pending
    // waiting.
    pending_ = 0;
    default_sink_name_.clear();
    default_sink_ = monitor_source_ = PA_INVALID_INDEX;
    sink_error_ = PA_OK;
}

// The server's default sink by name; while the first listing is under way, its next step.
void StreamTable::query_server() {
    auto* op = pa_context_get_server_info(
        link_.context(),
        [](pa_context* c, const pa_server_info* i, void* user) {
            auto* self = static_cast<StreamTable*>(user);
            Link& link = self->link_;
            // Answers arriving on a connection that has been replaced or has gone down are
            // ignored.
            if (!link.current(c)) return;
            self->answered();
            if (!i) {
                // A missing answer ends the attempt only while it is syncing; afterwards the old
                // name is kept.
                if (link.syncing()) link.fail(link.step(), link.context_error());
                return;
            }
            std::string name = i->default_sink_name ? i->default_sink_name : "";
            bool changed = name != self->default_sink_name_;
            self->default_sink_name_ = name;
            // During the attempt the sink is always looked up; after it, only when the name
            // changed.
            if (link.syncing() && link.step() == Step::ServerInfo) {
                link.reach(Step::DefaultSink);
                self->query_sink();
            } else if (changed && link.up()) {
                self->query_sink();
            }
        },
        this);
    track(op);
}

// A query whose answer the current request waits for; one that could not even be sent
// ends a connection attempt at the stage it was in.
void StreamTable::track(pa_operation* op) {
    if (op) {
        // The answer arrives through the callback, so the operation handle itself is not needed
        // here.
        ++pending_;
        pa_operation_unref(op);
    } else if (link_.syncing()) {
        link_.fail(link_.step(), link_.context_error());
    }
}

void StreamTable::query_sink() {
    if (default_sink_name_.empty()) {
        // With no default sink, rewatch_all re-checks every meter against the cleared indices, and
        // the attempt goes straight on to listing inputs.
        default_sink_ = monitor_source_ = PA_INVALID_INDEX;
        rewatch_all();
        if (link_.syncing() && link_.step() == Step::DefaultSink) list_inputs();
        return;
    }
    auto* op = pa_context_get_sink_info_by_name(
        link_.context(), default_sink_name_.c_str(),
        [](pa_context* c, const pa_sink_info* i, int eol, void* user) {
            auto* self = static_cast<StreamTable*>(user);
            Link& link = self->link_;
            if (!link.current(c)) return;
            if (eol == 0 && i) {
                // Meters record from the old monitor, so a change of sink or monitor closes them
                // all; rewatch_all at the end of the list reopens the ones still wanted.
                if (i->index != self->default_sink_ || i->monitor_source != self->monitor_source_)
                    self->meters_.close_all();
                self->default_sink_ = i->index;
                self->monitor_source_ = i->monitor_source;
                self->sink_error_ = PA_OK;
                // An entry is not the answer: the end of the list, which follows it, is the one
                // counted.
                return;
            }
            self->answered();
            // A name the server does not know ends the list with an error and no entry.
            if (eol < 0) {
                self->meters_.close_all();
                self->default_sink_ = self->monitor_source_ = PA_INVALID_INDEX;
                // Kept so that default_sink_inputs can report why the sink is missing.
                self->sink_error_ = link.context_error();
            }
            self->rewatch_all();
            if (link.syncing() && link.step() == Step::DefaultSink) self->list_inputs();
        },
        this);
    track(op);
}

void StreamTable::list_inputs() {
    // The listing is not counted in pending_. The attempt waits on synced() or fail() instead, and
    // entries arriving after it has ended are ignored.
    link_.reach(Step::ListInputs);
    auto* op = pa_context_get_sink_input_info_list(
        link_.context(),
        [](pa_context* c, const pa_sink_input_info* i, int eol, void* user) {
            auto* self = static_cast<StreamTable*>(user);
            Link& link = self->link_;
            if (!link.current(c) || !link.syncing()) return;
            if (eol < 0) {
                link.fail(Step::ListInputs, link.context_error());
                return;
            }
            if (eol == 0 && i) {
                self->keep(row_of(*i));
                return;
            }
            link.synced();
        },
        this);
    // list_inputs runs only during an attempt, so a query that cannot be sent always ends it.
    if (op)
        pa_operation_unref(op);
    else
        link_.fail(link_.step(), link_.context_error());
}

void StreamTable::keep(InputRow row) {
    // A meter is wanted only for an uncorked stream on the default sink. A later row for the same
    // index replaces the earlier one.
    meters_.want(link_.context(), monitor_source_, row.index,
                 row.sink == default_sink_ && !row.corked);
    inputs_[row.index] = std::move(row);
}

void StreamTable::remove_input(std::uint32_t index) {
    meters_.want(link_.context(), monitor_source_, index, false);
    inputs_.erase(index);
}

void StreamTable::rewatch_all() {
    for (const auto& [index, row] : inputs_)
        meters_.want(link_.context(), monitor_source_, index,
                     row.sink == default_sink_ && !row.corked);
}

void StreamTable::heard(pa_subscription_event_type_t t, std::uint32_t index) {
    auto facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    auto type = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // A server event may mean the default sink has changed, so the chain starts again from server
    // info.
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        query_server();
        return;
    }
    if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        // A sink came, went or changed: the default one may be among them.
        if (link_.up()) query_sink();
        return;
    }
    if (facility != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
    if (type == PA_SUBSCRIPTION_EVENT_REMOVE) {
        remove_input(index);
        return;
    }
    // A new or changed input is read back, and the answer is counted until the end of its list
    // arrives.
    auto* op = pa_context_get_sink_input_info(
        link_.context(), index,
        [](pa_context* c, const pa_sink_input_info* i, int eol, void* user) {
            auto* self = static_cast<StreamTable*>(user);
            if (!self->link_.current(c)) return;
            if (eol == 0 && i)
                self->keep(row_of(*i));
            else
                self->answered();
        },
        this);
    if (op) {
        ++pending_;
        pa_operation_unref(op);
    }
}

void StreamTable::answered() {
    // The check on zero keeps a stray answer after dropped() from driving the count below zero.
    // Waiters are woken only when the last answer is in.
    if (pending_ > 0 && --pending_ == 0) link_.wake();
}

Result<void> StreamTable::catch_up() {
    // The server answers in order, so this round trip brings in every answer to queries sent
    // before it. Queries that those answers set off, such as a sink lookup after a name change,
    // may still be out, and settle_pending waits for them.
    auto* op = pa_context_get_server_info(
        link_.context(), [](pa_context*, const pa_server_info*, void*) {}, nullptr);
    if (auto r = link_.run(op, nullptr); !r) return r;
    return settle_pending();
}

Result<void> StreamTable::settle_pending() {
    if (pending_ == 0) return {};
    // Pending answers that take longer than one call time-out are treated as a hung server, and
    // the connection is brought down.
    if (!link_.wait_until(Link::Clock::now() + Link::kCallTimeout,
                          [&] { return pending_ == 0 || !link_.up(); })) {
        link_.fail(Step::Connect, PA_ERR_TIMEOUT);
        return make_error(detail(PA_ERR_TIMEOUT));
    }
    if (!link_.up()) return make_error(detail(PA_ERR_CONNECTIONTERMINATED));
    return {};
}

InputList StreamTable::default_sink_inputs() const {
    // No default sink name is a ServerInfo failure. A name that did not resolve is a DefaultSink
    // failure carrying the stored error, or PA_ERR_NOENTITY when none was recorded.
    if (default_sink_name_.empty())
        return AudioSessionsFailure{Link::stage_of(Step::ServerInfo), detail(PA_ERR_NOENTITY)};
    if (default_sink_ == PA_INVALID_INDEX)
        return AudioSessionsFailure{Link::stage_of(Step::DefaultSink),
                                    detail(sink_error_ == PA_OK ? PA_ERR_NOENTITY : sink_error_)};
    std::vector<InputRow> out;
    for (const auto& [index, row] : inputs_)
        if (row.sink == default_sink_) out.push_back(row);
    return out;
}

}  // namespace corvexa::platform::pulse
