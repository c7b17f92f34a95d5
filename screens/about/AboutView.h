#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The content of the about window: the program's icon (left out when it has none), its name, version and build,
// the rights notice, "Check for Updates..." (enabled while an update check may start, following that live), and
// links to the product's web site, its source repository, its privacy page and the support mail address.
// 300 pixels wide and as tall as its content.
class AboutView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kIconSize = 64;
    static constexpr int kSpacing = 12;
    static constexpr int kVerticalPadding = 16;
    static constexpr int kVersionSpacing = 4;
    static constexpr int kLinksSpacing = 6;
    static constexpr int kLinkRowSpacing = 12;

    // `updateAvailability` is an object with a bool property "canCheckForUpdates" and its notify signal (the
    // orchestrator, or the update controller); `checkForUpdates` starts the user's check. `icon` defaults to
    // the program's icon.
    AboutView(QObject *updateAvailability, std::function<void()> checkForUpdates, QWidget *parent = nullptr);
    AboutView(QObject *updateAvailability, std::function<void()> checkForUpdates, const QIcon &icon,
              QWidget *parent = nullptr);

    // The program's window icon, else the icon theme's "quillora"; null when neither exists.
    static QIcon programIcon();
    // "Version <version> (Build <build>)".
    static QString versionLine();
    static QString rightsNotice();

    QLabel *iconLabel() const { return m_icon; } // nullptr when there is no icon
    QPushButton *checkForUpdatesButton() const { return m_checkForUpdates; }
    QPushButton *websiteLink() const { return m_website; }
    QPushButton *repositoryLink() const { return m_repository; }
    QPushButton *privacyLink() const { return m_privacy; }
    QPushButton *supportLink() const { return m_support; }

private Q_SLOTS:
    void updateCheckButton();

private:
    QPushButton *makeLink(const QString &text, std::function<void()> open);

    QPointer<QObject> m_updateAvailability;
    std::function<void()> m_check;
    QLabel *m_icon = nullptr;
    QPushButton *m_checkForUpdates = nullptr;
    QPushButton *m_website = nullptr;
    QPushButton *m_repository = nullptr;
    QPushButton *m_privacy = nullptr;
    QPushButton *m_support = nullptr;
};
