#include "platform/secrets/SecretStore.h"

#include "platform/log/Log.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kTimeoutMs = 3000;

// `ok` says that the call ended without an error, `found` that an item matched. A lookup that
// matches nothing is ok = true, found = false; a timeout leaves both false.
struct CallResult {
    bool ok = false;
    bool found = false;
    QByteArray data;
    int status = 0;
    QString message;
};

// Shared by the waiting thread and the worker; whichever lets go last frees the cancellable.
// `mutex` guards `finished` and `result`.
struct CallState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    CallResult result;
    GCancellable *cancellable = g_cancellable_new();
    ~CallState() { g_object_unref(cancellable); }
};

// Runs one libsecret call on a worker thread and waits for it at most the timeout. A call that does not end in
// time is cancelled; should it still not return, the worker is left to finish on its own and its result dropped.
// The job owns everything it uses, so it may outlive the caller.
CallResult runBounded(std::function<CallResult(GCancellable *)> job, int timeoutMs = kTimeoutMs)
{
    // Held through a shared pointer, which the worker copies, because a detached worker still
    // writes its result here after this function has returned.
    auto state = std::make_shared<CallState>();
    std::thread worker([state, job = std::move(job)] {
        // Runs without the mutex; holding it here would keep the waiting thread from waking at its
        // timeout.
        CallResult result = job(state->cancellable);
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->finished = true;
        state->done.notify_all();
    });
    std::unique_lock lock(state->mutex);
    // The predicate covers a worker that finishes before the wait begins, as well as spurious
    // wake-ups.
    if (state->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->finished; })) {
        lock.unlock();
        worker.join();
        // After the join no other thread touches the state, so the result can be moved out without
        // the lock.
        return std::move(state->result);
    }
    g_cancellable_cancel(state->cancellable);
    // Cancelling only asks the call to stop, so it gets another 500 ms to end and be joined. With
    // the default of 3000 ms a caller waits about 3500 ms at most. A result that arrives during
    // this extra time is still reported as a timeout.
    const bool ended = state->done.wait_for(lock, std::chrono::milliseconds(500), [&] { return state->finished; });
    lock.unlock();
    if (ended)
        worker.join();
    else
        worker.detach();
    qCWarning(lcKeychain) << "The Secret Service did not answer within" << timeoutMs << "ms";
    CallResult timedOut;
    timedOut.status = G_IO_ERROR_TIMED_OUT;
    timedOut.message = QStringLiteral("The Secret Service did not answer in time.");
    return timedOut;
}

// The schema and attributes of one item, owned by the job that uses them.
class ItemQuery {
public:
    // Keeps UTF-8 copies, so a job that captures the query by value does not depend on the
    // caller's strings.
    ItemQuery(const QString &schemaName, const QString &service, const QString &account)
        : m_schemaName(schemaName.toUtf8()), m_service(service.toUtf8()), m_account(account.toUtf8())
    {
    }

    // The caller owns the returned reference and must unref it. The final nullptr ends the
    // variadic list of attributes.
    SecretSchema *newSchema() const
    {
        return secret_schema_new(m_schemaName.constData(), SECRET_SCHEMA_DONT_MATCH_NAME, "service",
                                 SECRET_SCHEMA_ATTRIBUTE_STRING, "account", SECRET_SCHEMA_ATTRIBUTE_STRING,
                                 nullptr);
    }

    // The table is made without destroy functions and only borrows the byte arrays, so this object
    // must outlive it. The caller unrefs the table, which frees no strings.
    GHashTable *newAttributes() const
    {
        GHashTable *attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(attributes, const_cast<char *>("service"), const_cast<char *>(m_service.constData()));
        g_hash_table_insert(attributes, const_cast<char *>("account"), const_cast<char *>(m_account.constData()));
        return attributes;
    }

private:
    QByteArray m_schemaName;
    QByteArray m_service;
    QByteArray m_account;
};

// Takes ownership of `error` and frees it, so callers must not use it afterwards. A null error
// gives status -1, which keeps a failure distinct from the 0 of success.
CallResult failure(GError *error)
{
    CallResult result;
    result.status = error ? error->code : -1;
    result.message = error ? QString::fromUtf8(error->message) : QStringLiteral("Unknown Secret Service failure.");
    if (error)
        g_error_free(error);
    return result;
}

} // namespace

namespace SecretStore {

// The limit for lookup(), itemState(), store() and remove(); lookupUnlocking() goes by its own
// argument instead.
int timeoutMs()
{
    return kTimeoutMs;
}

namespace {

// Blocks the calling thread. A failed call and a missing item both come back as nothing; only the
// failure is logged, by its status and without the secret.
std::optional<QByteArray> lookupWithin(const ItemQuery &query, int timeoutMs)
{
    const CallResult result = runBounded([query](GCancellable *cancellable) {
        SecretSchema *schema = query.newSchema();
        GHashTable *attributes = query.newAttributes();
        GError *error = nullptr;
        SecretValue *value = secret_service_lookup_sync(nullptr, schema, attributes, cancellable, &error);
        g_hash_table_unref(attributes);
        secret_schema_unref(schema);
        if (error)
            return failure(error);
        CallResult found;
        found.ok = true;
        // No value and no error means that nothing matched: `ok` stays true and `found` false.
        if (value) {
            gsize length = 0;
            const gchar *bytes = secret_value_get(value, &length);
            found.found = true;
            // Copies by length, so zero bytes inside the secret survive and the value can be
            // released right after.
            found.data = QByteArray(bytes, qsizetype(length));
            secret_value_unref(value);
        }
        return found;
    }, timeoutMs);
    if (!result.ok) {
        qCInfo(lcKeychain) << "Secret lookup failed with status" << result.status;
        return std::nullopt;
    }
    if (!result.found)
        return std::nullopt;
    return result.data;
}

} // namespace

std::optional<QByteArray> lookup(const QString &schemaName, const QString &service, const QString &account)
{
    return lookupWithin(ItemQuery(schemaName, service, account), kTimeoutMs);
}

// The thread gets copies of the query and the promise, since it is detached and may still run
// after the caller's arguments are gone.
Async<std::optional<QByteArray>> lookupUnlocking(const QString &schemaName, const QString &service,
                                                 const QString &account, int timeoutMs)
{
    Promise<std::optional<QByteArray>> promise;
    const ItemQuery query(schemaName, service, account);
    // The wait for the user happens on a thread of its own; the caller's thread goes on.
    std::thread([query, promise, timeoutMs] { promise.resolve(lookupWithin(query, timeoutMs)); }).detach();
    return promise.future();
}

namespace {

// Searches by the attributes alone: a locked collection is not unlocked (no prompt). With `loadSecret`, the
// secret of an unlocked item comes along.
Peek search(const ItemQuery &query, bool loadSecret)
{
    const CallResult result = runBounded([query, loadSecret](GCancellable *cancellable) {
        SecretSchema *schema = query.newSchema();
        GHashTable *attributes = query.newAttributes();
        GError *error = nullptr;
        const SecretSearchFlags flags = loadSecret ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE;
        GList *items = secret_service_search_sync(nullptr, schema, attributes, flags, cancellable, &error);
        g_hash_table_unref(attributes);
        secret_schema_unref(schema);
        if (error)
            return failure(error);
        CallResult found;
        found.ok = true;
        found.found = items != nullptr;
        if (items) {
            SecretItem *item = SECRET_ITEM(items->data);
            // The status field carries the lock here: 1 for a locked item, 2 for an unlocked one without a secret.
            if (secret_item_get_locked(item)) {
                found.status = 1;
            } else if (SecretValue *value = loadSecret ? secret_item_get_secret(item) : nullptr) {
                gsize length = 0;
                const gchar *bytes = secret_value_get(value, &length);
                found.data = QByteArray(bytes, qsizetype(length));
                secret_value_unref(value);
            } else {
                found.status = 2;
            }
        }
        g_list_free_full(items, g_object_unref);
        return found;
    });
    if (!result.ok)
        qCInfo(lcKeychain) << "Secret search failed with status" << result.status;
    Peek peek;
    if (!result.ok || !result.found)
        return peek;
    peek.state = result.status == 1 ? ItemState::Locked : ItemState::Unlocked;
    if (result.status == 0)
        peek.secret = result.data;
    return peek;
}

} // namespace

ItemState itemState(const QString &schemaName, const QString &service, const QString &account)
{
    return search(ItemQuery(schemaName, service, account), false).state;
}

Peek peek(const QString &schemaName, const QString &service, const QString &account)
{
    return search(ItemQuery(schemaName, service, account), true);
}

Status store(const QString &schemaName, const QString &service, const QString &account, const QString &label,
             const QByteArray &secret)
{
    const ItemQuery query(schemaName, service, account);
    const QByteArray labelUtf8 = label.toUtf8();
    // The label and the secret are captured by value, as the job may outlive this call after a
    // timeout.
    const CallResult result = runBounded([query, labelUtf8, secret](GCancellable *cancellable) {
        SecretSchema *schema = query.newSchema();
        GHashTable *attributes = query.newAttributes();
        // An explicit length keeps every byte, also of an empty secret.
        SecretValue *value = secret_value_new(secret.constData(), secret.size(), "text/plain");
        GError *error = nullptr;
        const gboolean stored = secret_service_store_sync(nullptr, schema, attributes, SECRET_COLLECTION_DEFAULT,
                                                          labelUtf8.constData(), value, cancellable, &error);
        secret_value_unref(value);
        g_hash_table_unref(attributes);
        secret_schema_unref(schema);
        // Success is judged by the returned flag; failure() copes with a null error.
        if (!stored)
            return failure(error);
        CallResult ok;
        ok.ok = true;
        return ok;
    });
    if (!result.ok)
        qCWarning(lcKeychain) << "Secret store failed with status" << result.status;
    return Status{result.ok, result.status, result.message};
}

Status remove(const QString &schemaName, const QString &service, const QString &account)
{
    const ItemQuery query(schemaName, service, account);
    // The flag returned by the clear call is ignored and `error` alone decides, so removing an
    // absent item twice succeeds both times.
    const CallResult result = runBounded([query](GCancellable *cancellable) {
        SecretSchema *schema = query.newSchema();
        GHashTable *attributes = query.newAttributes();
        GError *error = nullptr;
        // FALSE without an error means that nothing matched, which is what removing asks for.
        secret_service_clear_sync(nullptr, schema, attributes, cancellable, &error);
        g_hash_table_unref(attributes);
        secret_schema_unref(schema);
        if (error)
            return failure(error);
        CallResult ok;
        ok.ok = true;
        return ok;
    });
    if (!result.ok)
        qCWarning(lcKeychain) << "Secret removal failed with status" << result.status;
    return Status{result.ok, result.status, result.message};
}

} // namespace SecretStore
