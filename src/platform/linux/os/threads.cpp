/*
 * Names threads and runs a function on a new thread with a chosen stack size, blocking until it
 * returns. The body is passed to the thread by address, which stays valid because the caller waits
 * on the join before returning.
 */
#include "platform/threads.h"

#include <pthread.h>

#include <cstring>
#include <string>

namespace corvexa::platform {

void name_this_thread(std::string_view name) {
    // Linux refuses thread names longer than 15 bytes, so the name is cut to fit rather than left
    // unset.
    pthread_setname_np(pthread_self(), std::string(name.substr(0, 15)).c_str());
}

namespace {
void* run_body(void* arg) {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
}
}  // namespace

Result<void> run_on_thread_with_stack(std::string_view name, std::size_t stack_bytes,
                                      const std::function<void()>& body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack_bytes);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, run_body, const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return make_error(
            "unable to create thread with " + std::to_string(stack_bytes / (1024u * 1024u)) +
            "MiB stack: " + std::strerror(rc) + " (os error " + std::to_string(rc) + ")");
    // The name is set after creation, so the body may briefly run under the inherited name.
    pthread_setname_np(thread, std::string(name.substr(0, 15)).c_str());
    pthread_join(thread, nullptr);
    return {};
}

}  // namespace corvexa::platform
