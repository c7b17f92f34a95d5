/*
 * Answers each preference from its in-process override if one is set, and otherwise from
 * GSettings, looked up again on each call so that a desktop change shows at the next question. The
 * overrides are process-wide atomics, independent of each other.
 */
#include "platform/accessibility/AccessibilityPrefs.h"

#include <gio/gio.h>

#include <atomic>

namespace {

// -1: no override; 0 or 1: the overriding value.
std::atomic<int> g_reduceMotion{-1};
std::atomic<int> g_reduceTransparency{-1};

// The boolean `key` of the installed schema `schemaId`, or nothing when the schema or the key is missing.
std::optional<bool> desktopBoolean(const char *schemaId, const char *key)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    // GLib aborts the program when settings are opened for a schema that is not installed or a
    // missing key is read, so both are looked up first. The schema returned here is owned and must
    // be released below.
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return std::nullopt;
    std::optional<bool> result;
    if (g_settings_schema_has_key(schema, key)) {
        GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
        result = g_settings_get_boolean(settings, key) != FALSE;
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return result;
}

// An empty value becomes -1, so passing nothing to a setter clears that one override.
int encode(std::optional<bool> value)
{
    return value ? int(*value) : -1;
}

} // namespace

bool AccessibilityPrefs::reduceMotion()
{
    if (const int forced = g_reduceMotion.load(); forced >= 0)
        return forced == 1;
    const std::optional<bool> animations = desktopBoolean("org.gnome.desktop.interface", "enable-animations");
    // The key has the opposite sense: false gives true here, and a missing key gives false.
    return animations && !*animations;
}

bool AccessibilityPrefs::reduceTransparency()
{
    if (const int forced = g_reduceTransparency.load(); forced >= 0)
        return forced == 1;
    return desktopBoolean("org.gnome.desktop.a11y.interface", "high-contrast").value_or(false);
}

void AccessibilityPrefs::setReduceMotionOverride(std::optional<bool> value)
{
    g_reduceMotion = encode(value);
}

void AccessibilityPrefs::setReduceTransparencyOverride(std::optional<bool> value)
{
    g_reduceTransparency = encode(value);
}

void AccessibilityPrefs::clearOverrides()
{
    g_reduceMotion = -1;
    g_reduceTransparency = -1;
}
