/*
 * Shows one of two faces built inside a single child widget, m_face, which build() discards and
 * makes anew each time. Both the constructor and setHasKey() run build(), so a face reflects
 * m_hasKey and m_savedLabel as they stood at that moment. A typed key goes through
 * submitKeyInput() to m_onSave and a removal goes to m_onDelete, but neither touches m_hasKey: the
 * face changes when the owner calls setHasKey(). The region text takes another path, read while
 * the entry face is built and written back on each edit, without "OK".
 */
#include "screens/settings/APIKeySection.h"

#include "core/settings/UiLanguage.h"
#include "platform/icons/SymbolIcon.h"
#include "screens/settings/SettingsLook.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Return and Enter in the key or region field submit nothing.
class NoSubmitField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting the event keeps it from travelling up to the parents, where a dialog would press
    // its default button. Skipping the base class also means returnPressed is not emitted.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

// The three plain callbacks may be empty, as each is tested before its call. A given Region needs
// both functions set, because read and write are called untested.
APIKeySection::APIKeySection(bool hasKey, std::optional<QString> savedLabel,
                             std::function<void(const QString &)> onSave, std::function<void()> onDelete,
                             std::optional<Region> regionInput, std::function<void()> openEngineSetupGuide,
                             QWidget *parent)
    : QWidget(parent), m_hasKey(hasKey), m_savedLabel(std::move(savedLabel)), m_onSave(std::move(onSave)),
      m_onDelete(std::move(onDelete)), m_region(std::move(regionInput)), m_openGuide(std::move(openEngineSetupGuide))
{
    // Made once and kept across faces; build() adds to it through layout(), so it has to exist
    // first.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void APIKeySection::setHasKey(bool hasKey, const std::optional<QString> &savedLabel)
{
    // An unchanged state must not rebuild, since that would discard a half-typed key along with
    // the old face.
    if (hasKey == m_hasKey && savedLabel == m_savedLabel)
        return;
    m_hasKey = hasKey;
    m_savedLabel = savedLabel;
    build();
}

void APIKeySection::build()
{
    // build() can run inside a click from the old face, for instance when "Clear" leads the owner
    // to setHasKey(false), so the sender may not be deleted on the spot. Hiding takes the old face
    // out of view and out of the layout's reckoning until the event loop deletes it.
    if (m_face) {
        m_face->hide();
        m_face->deleteLater();
    }
    // These point into the old face. Whatever the new face lacks stays null, which the accessors
    // and submitKeyInput() rely on.
    m_keyField = nullptr;
    m_regionField = nullptr;
    m_submit = nullptr;
    m_clear = nullptr;
    m_face = new QWidget(this);
    layout()->addWidget(m_face);

    if (m_hasKey) {
        auto *row = new QHBoxLayout(m_face);
        row->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(m_face);
        const QColor green = SettingsLook::green(palette());
        icon->setPixmap(symbolIcon(QStringLiteral("checkmark.circle.fill"), green).pixmap(16, 16));
        // "Saved" stands in only when no label was given; a label that is present but empty is
        // shown empty.
        auto *label = new QLabel(m_savedLabel.value_or(localized(QStringLiteral("Saved"), QStringLiteral("저장됨"))),
                                 m_face);
        label->setTextFormat(Qt::PlainText);
        SettingsLook::setTextColor(label, green);
        row->addWidget(icon);
        row->addWidget(label);
        row->addStretch(1);
        m_clear = new QPushButton(localized(QStringLiteral("Clear"), QStringLiteral("삭제")), m_face);
        connect(m_clear, &QPushButton::clicked, this, [this] {
            if (m_onDelete)
                m_onDelete();
        });
        row->addWidget(m_clear);
        return;
    }

    auto *stack = new QVBoxLayout(m_face);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    m_keyField = new NoSubmitField(m_face);
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(localized(QStringLiteral("Enter API Key"), QStringLiteral("API 키 입력")));
    m_keyField->setAccessibleName(m_keyField->placeholderText());
    m_keyField->setContextMenuPolicy(Qt::NoContextMenu);
    // Replaces the whole set of hints instead of adding to it, so each one wanted has to be
    // listed.
    m_keyField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    m_submit = new QPushButton(localized(QStringLiteral("OK"), QStringLiteral("확인")), m_face);
    m_submit->setAutoDefault(false);
    // The new field is empty and has not emitted textChanged yet, so the starting state is set by
    // hand.
    m_submit->setEnabled(false);
    // textChanged also fires for clear(), so submitting a key disables the button again.
    connect(m_keyField, &QLineEdit::textChanged, m_submit,
            [this](const QString &text) { m_submit->setEnabled(!text.isEmpty()); });
    connect(m_submit, &QPushButton::clicked, this, &APIKeySection::submitKeyInput);

    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_keyField, 1);
    // "OK" closes the last field row: beside the key without a region, beside the region
    // otherwise.
    if (!m_region)
        keyRow->addWidget(m_submit);
    stack->addLayout(keyRow);

    if (m_region) {
        auto *regionRow = new QHBoxLayout;
        m_regionField = new NoSubmitField(m_face);
        m_regionField->setPlaceholderText(
            localized(QStringLiteral("e.g. koreacentral"), QStringLiteral("예: koreacentral")));
        m_regionField->setAccessibleName(m_regionField->placeholderText());
        m_regionField->setText(m_region->read());
        // textEdited fires for the user's edits and not for setText(), so filling in the stored
        // region does not write it back.
        connect(m_regionField, &QLineEdit::textEdited, this, [this](const QString &text) { m_region->write(text); });
        regionRow->addWidget(m_regionField, 1);
        regionRow->addWidget(m_submit);
        stack->addLayout(regionRow);
    }

    auto *guide = new QPushButton(localized(QStringLiteral("Engine setup guide"), QStringLiteral("엔진 설정 가이드")),
                                  m_face);
    guide->setFlat(true);
    guide->setCursor(Qt::PointingHandCursor);
    guide->setAutoDefault(false);
    guide->setFont(SettingsLook::captionFont(guide->font()));
    SettingsLook::setTextColor(guide, SettingsLook::secondaryColor(palette()));
    connect(guide, &QPushButton::clicked, this, [this] {
        if (m_openGuide)
            m_openGuide();
    });
    auto *guideRow = new QHBoxLayout;
    guideRow->addWidget(guide);
    guideRow->addStretch(1);
    stack->addLayout(guideRow);
}

void APIKeySection::submitKeyInput()
{
    // The method is public and may be called on the saved face, where there is no key field.
    if (!m_keyField || m_keyField->text().isEmpty())
        return;
    // Copied first because clear() empties the field. After m_onSave the field is not used again,
    // as the owner may have rebuilt the face by then.
    const QString key = m_keyField->text();
    m_keyField->clear(); // forgotten before the owner acts, whatever it does with the key
    if (m_onSave)
        m_onSave(key);
}
