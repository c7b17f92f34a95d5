#pragma once

#include "platform/shortcuts/KeyCombination.h"

#include <QString>

#include <optional>

// A named global shortcut with its default combination (none: the name starts without a shortcut).
class ShortcutName {
public:
    ShortcutName() = default;
    ShortcutName(QString name, std::optional<KeyCombination> defaultCombination)
        : m_name(std::move(name)), m_default(defaultCombination)
    {
    }

    const QString &name() const { return m_name; }
    const std::optional<KeyCombination> &defaultCombination() const { return m_default; }

    bool operator==(const ShortcutName &other) const { return m_name == other.m_name; }

private:
    QString m_name;
    std::optional<KeyCombination> m_default;
};
