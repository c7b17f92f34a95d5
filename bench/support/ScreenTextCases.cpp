#include "ScreenTextCases.h"

#include "BarShot.h"
#include "DialogShot.h"
#include "DisabledControlsShot.h"
#include "ItemViewShot.h"
#include "MenuShot.h"
#include "SelectionShot.h"
#include "StyledText.h"
#include "XtermShot.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace bench {

namespace {

const QString kDejaVu = QStringLiteral("DejaVu Sans");
const QString kNoto = QStringLiteral("Noto Sans");
const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kCondensed = QStringLiteral("DejaVu Sans Condensed");
const QString kSerifCondensed = QStringLiteral("DejaVu Serif Condensed");
const QString kBarun = QStringLiteral("NanumBarunGothic");
const QString kNanum = QStringLiteral("NanumGothic");

QColor rgb(const char *name)
{
    return QColor(QString::fromLatin1(name));
}

const QStringList kHintFolder{QStringLiteral("Type a name for the new folder, then press Enter."),
                              QStringLiteral("Names can hold letters, digits and spaces.")};
const QStringList kHintRecent{QStringLiteral("No recent files. Documents you open will appear here."),
                              QStringLiteral("Drag a file onto this window to open it.")};
const QStringList kHintSync{QStringLiteral("Last synced 5 minutes ago from the office laptop."),
                            QStringLiteral("Changes made offline are uploaded when you reconnect.")};
const QStringList kHintChannel{QStringLiteral("Optional: add a short description for your team"),
                               QStringLiteral("so that they know what this channel is about.")};
const QStringList kSecondary{QStringLiteral("Updated yesterday at 18:42 by Maria Lopez"),
                             QStringLiteral("3 comments, 2 attachments, shared with 5 people")};
const QStringList kSelected{QStringLiteral("Quarterly budget review.ods"),
                            QStringLiteral("Modified today at 09:30, 14.2 MB")};
const QStringList kLinks{QStringLiteral("Learn more about your privacy settings"),
                         QStringLiteral("Forgot your password? Reset it here.")};
const QStringList kCondensedText{QStringLiteral("Invoice 2041 is overdue by twelve days; the reminder"),
                                 QStringLiteral("was sent to the billing contact on Monday morning."),
                                 QStringLiteral("Quarterly figures are driven by new subscriptions.")};
const QStringList kDiskFull{QStringLiteral("The document could not be saved because the disk is full."),
                            QStringLiteral("Free some space and try again.")};
const QStringList kUpdate{QStringLiteral("A new version of the application is available."),
                          QStringLiteral("It will be installed the next time you restart.")};
const QStringList kKoreanSearch{QStringLiteral("검색어를 입력하거나 주소를 붙여 넣으세요."),
                                QStringLiteral("최근에 연 파일이 여기에 표시됩니다.")};
const QStringList kKoreanSaved{QStringLiteral("변경 사항은 자동으로 저장됩니다."),
                               QStringLiteral("마지막 동기화는 오 분 전에 끝났습니다.")};

// Interface wording with the punctuation users meet: file names with dots, paths, times, sizes, quotes.
const QStringList kHintUpload{QStringLiteral("Drop files here to upload them (up to 2 GB each)."),
                              QStringLiteral("Supported: .pdf, .odt, .docx and .txt")};
const QStringList kHintSavedTo{QStringLiteral("Saved to ~/Documents/reports/budget-2026.ods"),
                               QStringLiteral("Last modified 3 Mar 2026 at 09:12 (1.8 MB)")};
const QStringList kHintNoResults{QStringLiteral("No results for \"quarterly report\" in Documents."),
                                 QStringLiteral("Check the spelling or search all folders.")};
const QStringList kHintBackup{QStringLiteral("Backups run every night at 02:00."),
                              QStringLiteral("The next one starts in 6 hours, 14 minutes."),
                              QStringLiteral("Files larger than 4 GB are skipped."),
                              QStringLiteral("See backup.log for the details.")};
const QStringList kHintEmail{QStringLiteral("name@example.com"),
                             QStringLiteral("Your address is never shown to other users.")};
const QStringList kDownloadDetail{QStringLiteral("Downloaded 3 of 12 files (45.2 MB of 118 MB)"),
                                  QStringLiteral("About 2 minutes left, 1.4 MB/s")};
const QStringList kEditedBy{QStringLiteral("Edited at 10:42 by David Okafor, version 7"),
                            QStringLiteral("Comments are turned off for this file.")};
const QStringList kSelectedFile{QStringLiteral("invoice-2042.pdf"), QStringLiteral("191 kB, yesterday at 17:40")};
const QStringList kSelectedScreenshot{QStringLiteral("Screenshot from 2026-03-03 09-12-41.png"),
                                      QStringLiteral("1920 x 1080 pixels, 412.3 kB")};
const QStringList kSelectedFolder{QStringLiteral("Photos"), QStringLiteral("128 items, 2.4 GB"),
                                  QStringLiteral("Shared with Maria and 2 others")};
const QStringList kLinksUrl{QStringLiteral("https://example.com/help/privacy.html"),
                            QStringLiteral("Read the release notes (version 2.4.1)")};
const QStringList kLinksShort{QStringLiteral("Show all 24 results"), QStringLiteral("Open the Downloads folder"),
                              QStringLiteral("Change who can see this")};
const QStringList kCondensedDetails{QStringLiteral("budget-2026.ods, 1.8 MB, spreadsheet, Mar 3, 09:12"),
                                    QStringLiteral("meeting-notes.txt, 20 kB, plain text, Feb 27, 11:02"),
                                    QStringLiteral("backup.sh, 512 bytes, program, Feb 28, 17:40")};
const QStringList kCondensedMail{QStringLiteral("From: Kenji Sato <kenji.sato@example.jp>"),
                                 QStringLiteral("Re: \"Q3 figures\" - the totals on page 4 do not add up"),
                                 QStringLiteral("Sent Tuesday, 14:05 (2 attachments, 3.1 MB)"),
                                 QStringLiteral("Reply by Friday so that we can fix it before the meeting.")};
const QStringList kEmptyTrash{QStringLiteral("Empty all items from the Trash?"),
                              QStringLiteral("All 37 items (1.2 GB) will be deleted for good.")};
const QStringList kConnectionLost{QStringLiteral("The connection to mail.example.com was lost."),
                                  QStringLiteral("Trying again in 30 seconds...")};
const QStringList kAllowedTypes{QStringLiteral("Allowed: .png, .jpg and .svg (up to 20 MB)"),
                                QStringLiteral("Larger pictures are scaled down to 4096 pixels.")};
const QStringList kReadOnly{QStringLiteral("This folder is read-only. Changes to report.odt"),
                            QStringLiteral("are kept in a copy under ~/Documents/Drafts.")};
const QStringList kNetworkJoined{QStringLiteral("Connected to the network \"Office-5G\".")};
const QStringList kKoreanFileSaved{QStringLiteral("보고서.odt 파일을 저장했습니다."),
                                   QStringLiteral("크기 1.8 MB, 오후 3:20에 수정됨")};
const QStringList kKoreanUpload{QStringLiteral("여기에 파일을 끌어다 놓으세요."),
                                QStringLiteral("파일 하나는 2 GB까지 올릴 수 있습니다.")};
const QStringList kKoreanNoResults{QStringLiteral("\"분기 보고서\"에 대한 검색 결과가 없습니다."),
                                   QStringLiteral("맞춤법을 확인하거나 모든 폴더에서 찾아보세요.")};
// Many syllables whose ㅁ stands apart from its vowel (마, 미): a small closed square of its own.
const QStringList kKoreanPreview{QStringLiteral("마우스를 올리면 이미지 미리 보기가 나타납니다."),
                                 QStringLiteral("마지막으로 연 문서: 회의록.txt (오후 3:20)")};
const QStringList kKoreanDiskLow{QStringLiteral("디스크 공간이 부족합니다."),
                                 QStringLiteral("남은 공간: 1.2 GB (전체의 3%)")};

const QStringList kListingHome{
    QStringLiteral("-rw-r--r-- 1 anna staff  1824 Mar  3 09:12 budget-2026.ods"),
    QStringLiteral("drwxr-xr-x 2 anna staff  4096 Mar  3 09:15 invoices"),
    QStringLiteral("-rwxr-xr-x 1 anna staff   512 Feb 28 17:40 backup.sh"),
    QStringLiteral("-rw-r--r-- 1 anna staff 20480 Feb 27 11:02 meeting-notes.txt"),
    QStringLiteral("lrwxrwxrwx 1 anna staff    11 Feb 20 08:30 latest -> invoices"),
    QStringLiteral("The backup finished without errors and every file is up to date."),
};
const QStringList kListingEtc{
    QStringLiteral("-rw-r--r-- 1 root root    3041 Jan 14 10:03 fstab"),
    QStringLiteral("drwxr-xr-x 3 root root    4096 Jan 14 10:05 network"),
    QStringLiteral("-rw-r--r-- 1 root root     712 Dec 30 22:17 hostname"),
    QStringLiteral("-rw-r----- 1 root shadow  1204 Dec 30 22:18 gshadow"),
    QStringLiteral("-rwxr-xr-x 1 root root   18320 Nov  2 07:45 update-motd"),
    QStringLiteral("Remember to restart the service after you change these settings."),
};
const QStringList kListingProject{
    QStringLiteral("drwxr-xr-x 5 lee dev  4096 Apr 11 16:20 src"),
    QStringLiteral("-rw-r--r-- 1 lee dev  1287 Apr 11 16:22 CMakeLists.txt"),
    QStringLiteral("-rw-r--r-- 1 lee dev 35149 Apr  9 12:01 LICENSE"),
    QStringLiteral("-rw-r--r-- 1 lee dev  2210 Apr 10 09:48 README.md"),
    QStringLiteral("drwxr-xr-x 2 lee dev  4096 Apr 11 16:25 tests"),
    QStringLiteral("All tests passed, so the build is ready to be tagged and released."),
};

// The same listing as `ls -l --color` prints it: directories bold blue, programs bold green, links bold cyan, and a
// grey closing line (the terminal's "bright black").
const QStringList kListingColoured{
    QStringLiteral("anna@laptop:~/reports$ ls -l --color"),
    QStringLiteral("drwxr-xr-x 2 anna staff  4096 Mar  3 09:15 \x1b[1;34minvoices\x1b[0m"),
    QStringLiteral("-rwxr-xr-x 1 anna staff   512 Feb 28 17:40 \x1b[1;32mbackup.sh\x1b[0m"),
    QStringLiteral("-rw-r--r-- 1 anna staff 20480 Feb 27 11:02 meeting-notes.txt"),
    QStringLiteral("lrwxrwxrwx 1 anna staff    11 Feb 20 08:30 \x1b[1;36mlatest\x1b[0m -> \x1b[1;34minvoices\x1b[0m"),
    QStringLiteral("drwxr-xr-x 4 anna staff  4096 Feb 18 14:55 \x1b[1;34marchive\x1b[0m"),
    QStringLiteral("\x1b[90mFour of these files changed since the last backup on Friday.\x1b[0m"),
};
const QStringList kGitLog{
    QStringLiteral("\x1b[33m3f2a9c1\x1b[0m Keep the window size when the panel is moved"),
    QStringLiteral("\x1b[33m8b41d07\x1b[0m Read the settings file only once at start"),
    QStringLiteral("\x1b[33m0c9e5aa\x1b[0m Show the error text when the upload fails"),
    QStringLiteral("\x1b[33m5d7713f\x1b[0m Spell the month names out in the calendar"),
    QStringLiteral("\x1b[33me12b6f4\x1b[0m Leave hidden files out of the search results"),
    QStringLiteral("Five commits are waiting to be pushed to the shared branch."),
};

const QStringList kCompiler{
    QStringLiteral("\x1b[1;32manna@laptop\x1b[0m:\x1b[1;34m~/src/viewer\x1b[0m$ make"),
    QStringLiteral("g++ -O2 -c main.cpp -o main.o"),
    QStringLiteral("\x1b[1mmain.cpp:42:17:\x1b[0m \x1b[1;31merror:\x1b[0m 'window' was not declared in this scope"),
    QStringLiteral("\x1b[1mmain.cpp:58:5:\x1b[0m \x1b[1;35mwarning:\x1b[0m unused variable 'count'"),
    QStringLiteral("make: *** [Makefile:12: main.o] Error 1"),
    QStringLiteral("\x1b[1;32manna@laptop\x1b[0m:\x1b[1;34m~/src/viewer\x1b[0m$ "),
};
const QStringList kStatusLine{
    QStringLiteral("top - 10:42:07 up 3 days,  2:15,  2 users,  load average: 0.52"),
    QStringLiteral("Tasks: 231 total,   1 running, 230 sleeping,   0 stopped"),
    QStringLiteral("  PID USER      PR  NI    VIRT    RES  %CPU COMMAND"),
    QStringLiteral(" 1423 anna      20   0 2874120 412336  12.5 firefox"),
    QStringLiteral(" 2210 anna      20   0  912440  98112   3.1 thunderbird"),
    QStringLiteral("\x1b[30;42m[0] 0:bash  1:top*  2:vim                    \"laptop\" 10:42\x1b[0m"),
};
const QStringList kKoreanTerminal{
    QStringLiteral("$ git log --oneline -3"),
    QStringLiteral("\x1b[33m3f2a9c1\x1b[0m 창 크기를 저장하도록 고쳤습니다"),
    QStringLiteral("\x1b[33m8b41d07\x1b[0m 설정 파일을 한 번만 읽습니다"),
    QStringLiteral("\x1b[33m0c9e5aa\x1b[0m 업로드 오류 메시지를 보여 줍니다"),
    QStringLiteral("세 개의 커밋이 아직 올라가지 않았습니다."),
};

// A manual page as `man` shows it in a terminal: headings and option names bold, placeholders underlined.
const QStringList kManPage{
    QStringLiteral("\x1b[1mNAME\x1b[0m"),
    QStringLiteral("       ls - list directory contents"),
    QStringLiteral("\x1b[1mSYNOPSIS\x1b[0m"),
    QStringLiteral("       \x1b[1mls\x1b[0m [\x1b[4mOPTION\x1b[0m]... [\x1b[4mFILE\x1b[0m]..."),
    QStringLiteral("\x1b[1mDESCRIPTION\x1b[0m"),
    QStringLiteral("       List information about the FILEs (the current directory by default)."),
    QStringLiteral("       \x1b[1m-a\x1b[0m, \x1b[1m--all\x1b[0m"),
    QStringLiteral("              do not ignore entries starting with ."),
};
// A prompt in 256-colour codes (orange user, blue host, grey folder, green branch) over `git status`, ending in the
// next prompt with the cursor after it.
const QString k256Prompt = QStringLiteral("\x1b[38;5;208manna\x1b[0m@\x1b[38;5;33mlaptop\x1b[0m "
                                          "\x1b[38;5;244m~/src/viewer\x1b[0m \x1b[38;5;70m(main)\x1b[0m $ ");
const QStringList kGitStatus{
    k256Prompt + QStringLiteral("git status"),
    QStringLiteral("On branch main"),
    QStringLiteral("Your branch is ahead of 'origin/main' by 2 commits."),
    QStringLiteral("Changes not staged for commit:"),
    QStringLiteral("        \x1b[31mmodified:   src/window.cpp\x1b[0m"),
    QStringLiteral("        \x1b[31mmodified:   src/settings.cpp\x1b[0m"),
    k256Prompt,
};
// Lines longer than the terminal is wide, which it wraps at the last column, mid-word.
const QStringList kWrapped{
    QStringLiteral("anna@laptop:~$ echo $PATH"),
    QStringLiteral("/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games:/home/anna/.local/bin"),
    QStringLiteral("anna@laptop:~$ cat backup.log"),
    QStringLiteral("The nightly backup of the home folder finished at 03:12 with 1204 files copied, 18 skipped "
                   "because they were open; no errors were reported by the server."),
    QStringLiteral("anna@laptop:~$ "),
};
// The manual page as `man` leaves it in the pager: its status line in reverse video, the cursor after it.
QStringList manPageInPager()
{
    QStringList lines = kManPage;
    lines << QStringLiteral("\x1b[7m Manual page ls(1) line 1 (press h for help or q to quit)\x1b[27m");
    return lines;
}
// `git diff` as it colours it: the header bold, the hunk line cyan, removed lines red, added lines green.
const QStringList kGitDiff{
    QStringLiteral("\x1b[1mdiff --git a/src/window.cpp b/src/window.cpp\x1b[0m"),
    QStringLiteral("\x1b[1m--- a/src/window.cpp\x1b[0m"),
    QStringLiteral("\x1b[1m+++ b/src/window.cpp\x1b[0m"),
    QStringLiteral("\x1b[36m@@ -41,7 +41,7 @@\x1b[0m void Window::restore()"),
    QStringLiteral("     const QRect saved = settings.value(\"geometry\").toRect();"),
    QStringLiteral("\x1b[31m-    if (saved.isValid())\x1b[0m"),
    QStringLiteral("\x1b[32m+    if (saved.isValid() && screenContains(saved))\x1b[0m"),
    QStringLiteral("         setGeometry(saved);"),
};
// A pager that found "error" three times: each match in reverse video inside the line.
const QStringList kSearchMatches{
    QStringLiteral("Mar  3 09:12:01 laptop backup[2210]: started for /home/anna"),
    QStringLiteral("Mar  3 09:12:40 laptop backup[2210]: read \x1b[7merror\x1b[27m on notes.txt, retrying"),
    QStringLiteral("Mar  3 09:12:41 laptop backup[2210]: copied 1204 files"),
    QStringLiteral("Mar  3 09:13:05 laptop upload[2291]: network \x1b[7merror\x1b[27m, will try again at 09:20"),
    QStringLiteral("Mar  3 09:20:00 laptop upload[2291]: finished without an \x1b[7merror\x1b[27m"),
    QStringLiteral("/error"),
};
const QStringList kTypedCommand{
    QStringLiteral("anna@laptop:~$ cd /var/log"),
    QStringLiteral("anna@laptop:/var/log$ ls"),
    QStringLiteral("alternatives.log  apt  auth.log  dpkg.log  journal  kern.log  syslog"),
    QStringLiteral("anna@laptop:/var/log$ tail -n 20 syslog"),
};
// Korean lines wider than a 48-column terminal: each Hangul syllable takes two columns.
const QStringList kKoreanWrapped{
    QStringLiteral("$ cat 알림.txt"),
    QStringLiteral("오늘 밤 열한 시부터 새벽 두 시까지 서버 점검이 있습니다. 그동안 파일을 올리거나 내려받을 수 "
                   "없습니다."),
    QStringLiteral("$ "),
};
const QStringList kKoreanListing{
    QStringLiteral("$ ls -l"),
    QStringLiteral("-rw-r--r-- 1 minjun staff  1824 3월  3 09:12 예산-2026.ods"),
    QStringLiteral("drwxr-xr-x 2 minjun staff  4096 3월  3 09:15 \x1b[1;34m청구서\x1b[0m"),
    QStringLiteral("-rw-r--r-- 1 minjun staff 20480 2월 27 11:02 회의록.txt"),
    QStringLiteral("백업이 끝났고 모든 파일이 최신 상태입니다."),
};
const QStringList kKoreanErrors{
    QStringLiteral("$ make"),
    QStringLiteral("gcc -O2 -c main.c -o main.o"),
    QStringLiteral("main.c:42:17: \x1b[1;31m오류:\x1b[0m 'window'가 선언되지 않았습니다"),
    QStringLiteral("main.c:58:5: \x1b[1;35m경고:\x1b[0m 사용하지 않는 변수 'count'"),
    QStringLiteral("make: *** [Makefile:12: main.o] 오류 1"),
    QStringLiteral("빌드가 실패했습니다. 위의 오류를 고치고 다시 시도하세요."),
};
// `ls -la` of a home folder: the dot files, "." and "..", the next prompt.
const QStringList kListingDotFiles{
    QStringLiteral("anna@laptop:~$ ls -la"),
    QStringLiteral("total 48"),
    QStringLiteral("drwxr-xr-x 12 anna anna 4096 Mar  3 09:15 ."),
    QStringLiteral("drwxr-xr-x  3 root root 4096 Jan 14 10:03 .."),
    QStringLiteral("-rw-------  1 anna anna 8812 Mar  3 09:40 .bash_history"),
    QStringLiteral("-rw-r--r--  1 anna anna 3526 Jan 14 10:03 .bashrc"),
    QStringLiteral("drwx------  9 anna anna 4096 Mar  2 18:20 .config"),
    QStringLiteral("-rw-r--r--  1 anna anna  807 Jan 14 10:03 .profile"),
    QStringLiteral("anna@laptop:~$ "),
};
// `ls -lh` of a downloads folder: sizes with units, a quoted name with spaces.
const QStringList kListingSizes{
    QStringLiteral("lee@desktop:~$ ls -lh Downloads"),
    QStringLiteral("total 636M"),
    QStringLiteral("-rw-r--r-- 1 lee lee 628M Apr  2 21:14 debian-12.5.0-amd64-netinst.iso"),
    QStringLiteral("-rw-r--r-- 1 lee lee 412K Apr  8 10:31 'Screenshot from 2026-04-08.png'"),
    QStringLiteral("-rw-r--r-- 1 lee lee  88K Apr  9 15:02 invoice-2042.pdf"),
    QStringLiteral("-rw-r--r-- 1 lee lee 2.4M Apr 10 08:55 slides_v3.odp"),
    QStringLiteral("Three downloads are older than a month and could be removed."),
};
const QStringList kDiskFree{
    QStringLiteral("$ df -h /home /boot"),
    QStringLiteral("Filesystem      Size  Used Avail Use% Mounted on"),
    QStringLiteral("/dev/nvme0n1p3  468G  301G  144G  68% /home"),
    QStringLiteral("/dev/nvme0n1p1  511M   61M  451M  12% /boot"),
    QStringLiteral("The home partition will be full in about four months at this rate."),
};
const QStringList kGrepConfig{
    QStringLiteral("$ grep -n \"timeout\" config/server.ini"),
    QStringLiteral("12:timeout = 30"),
    QStringLiteral("47:# the read timeout is in seconds, not milliseconds"),
    QStringLiteral("88:upload_timeout = 600"),
    QStringLiteral("Three settings mention the timeout; only the first one is used."),
};
// A log line and a path longer than a 60-column terminal, wrapped mid-word, and the prompt after them.
const QStringList kWrappedLog{
    QStringLiteral("$ tail -n 2 /var/log/backup.log"),
    QStringLiteral("2026-03-03 02:00:01 started: /home/anna -> /mnt/backup/laptop/2026-03-03"),
    QStringLiteral("2026-03-03 02:41:17 finished: 1204 files, 3.8 GB, 18 skipped (in use)"),
    QStringLiteral("$ "),
};
const QStringList kKoreanDownloads{
    QStringLiteral("$ ls -lh 내려받기"),
    QStringLiteral("-rw-r--r-- 1 minjun staff 412K 4월  8 10:31 화면 사진.png"),
    QStringLiteral("-rw-r--r-- 1 minjun staff  88K 4월  9 15:02 청구서-2042.pdf"),
    QStringLiteral("-rw-r--r-- 1 minjun staff 2.4M 4월 10 08:55 발표 자료.odp"),
    QStringLiteral("한 달이 지난 파일은 지워도 됩니다."),
};

// What the screen shows of a line that carries terminal colour codes.
QString withoutColours(QString line)
{
    static const QRegularExpression codes(QStringLiteral("\x1b\\[[0-9;]*m"));
    return line.remove(codes);
}

QStringList withoutColours(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << withoutColours(line);
    return out;
}

// The columns a character takes in a terminal: two for Hangul and other East Asian wide characters.
int cellsOf(char32_t c)
{
    const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
                      (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xff60) || (c >= 0xffe0 && c <= 0xffe6);
    return wide ? 2 : 1;
}

// The rows a terminal of `columns` shows for `lines`: each without its colour codes, wrapped at the last column.
QStringList terminalRows(const QStringList &lines, int columns)
{
    QStringList rows;
    for (const QString &line : withoutColours(lines)) {
        QString row;
        int used = 0;
        for (const char32_t c : line.toUcs4()) {
            const int cells = cellsOf(c);
            if (used + cells > columns) {
                rows << row;
                row.clear();
                used = 0;
            }
            row += QString::fromUcs4(&c, 1);
            used += cells;
        }
        rows << row;
    }
    return rows;
}

struct Drawn {
    const char *kind;
    const char *name;
    TextStyle style;
    QStringList lines;
    int icon = -1; // a QStyle::StandardPixmap, -1: none
    int iconSize = 40;
    const char *language = "eng";
};

struct Terminal {
    const char *name;
    QStringList arguments;
    QStringList lines;
    bool focused = true;
    int columns = 72;
    int rows = 8;
    bool dragged = false;
    const char *language = "eng";
    bool cursorOnLastLine = false; // the cursor right after the last line's text, as after a prompt
    QPoint selectedWord{-1, -1};   // (column, line) of a word double-clicked, so that xterm highlights it
};

} // namespace

std::vector<ScreenTextCase> screenTextCases(ScreenShot &shot, const QString &onlyKind)
{
    const auto wanted = [&](const QString &kind) { return onlyKind.isEmpty() || kind == onlyKind; };
    const int information = QStyle::SP_MessageBoxInformation;
    const int warning = QStyle::SP_MessageBoxWarning;
    const int critical = QStyle::SP_MessageBoxCritical;
    const int question = QStyle::SP_MessageBoxQuestion;
    const Drawn drawn[] = {
        {"grey on light", "#999 on white, DejaVu Sans 15, hint", {kDejaVu, 15, rgb("#999999"), Qt::white}, kHintFolder},
        {"grey on light", "#a0a0a0 on #fafafa, DejaVu Sans 14", {kDejaVu, 14, rgb("#a0a0a0"), rgb("#fafafa")},
         kHintRecent},
        {"grey on light", "#777 on white, Noto Sans 13", {kNoto, 13, rgb("#777777"), Qt::white}, kHintSync},
        {"grey on light", "#b0b0b0 on white, DejaVu Sans 16", {kDejaVu, 16, rgb("#b0b0b0"), Qt::white}, kHintChannel},
        {"grey on light", "#999 on white, DejaVu Serif 14", {kSerif, 14, rgb("#999999"), Qt::white}, kHintSync},
        {"grey on light", "#8a8a8a on #f6f5f4, Noto Sans 11", {kNoto, 11, rgb("#8a8a8a"), rgb("#f6f5f4")},
         kHintFolder},
        {"grey on light", "#aaa on white, Noto Sans 12", {kNoto, 12, rgb("#aaaaaa"), Qt::white}, kHintRecent},
        {"grey on light", "#9a9996 on white, Noto Sans 14", {kNoto, 14, rgb("#9a9996"), Qt::white}, kHintChannel},
        {"grey on light", "#999 on white, DejaVu Sans 13, one line", {kDejaVu, 13, rgb("#999999"), Qt::white},
         {QStringLiteral("Search messages, people and channels")}},
        {"grey on light", "#a0a0a0 on white, Noto Serif 15", {QStringLiteral("Noto Serif"), 15, rgb("#a0a0a0"),
                                                               Qt::white},
         kHintFolder},
        {"grey on light", "#c0bfbc on white, DejaVu Sans 14, disabled", {kDejaVu, 14, rgb("#c0bfbc"), Qt::white},
         kHintRecent},
        {"grey on light", "#999 bold captions on white, DejaVu Sans 11", {kDejaVu, 11, rgb("#999999"), Qt::white, true},
         {QStringLiteral("RECENT FILES"), QStringLiteral("SHARED WITH ME"), QStringLiteral("FAVOURITE FOLDERS")}},
        {"grey on light", "#999 on white, DejaVu Sans 11", {kDejaVu, 11, rgb("#999999"), Qt::white}, kHintSync},
        {"grey on light", "#8e8e8e on #f0f0f0, Noto Sans 15, three lines", {kNoto, 15, rgb("#8e8e8e"), rgb("#f0f0f0")},
         kCondensedText},
        {"grey on light", "#808080 on white, Noto Sans 14", {kNoto, 14, rgb("#808080"), Qt::white}, kHintUpload},
        {"grey on light", "#a0a0a0 on #fafafa, DejaVu Sans 15, path", {kDejaVu, 15, rgb("#a0a0a0"), rgb("#fafafa")},
         kHintSavedTo},
        {"grey on light", "#b0b0b0 on #fafafa, Noto Sans 16, quotes", {kNoto, 16, rgb("#b0b0b0"), rgb("#fafafa")},
         kHintNoResults},
        {"grey on light", "#999 on #f6f5f4, DejaVu Sans 13, four lines", {kDejaVu, 13, rgb("#999999"), rgb("#f6f5f4")},
         kHintBackup},
        {"grey on light", "#a8a8a8 on white, DejaVu Sans Light 14", {QStringLiteral("DejaVu Sans Light"), 14,
                                                                     rgb("#a8a8a8"), Qt::white},
         kHintEmail},
        {"grey on light", "#909090 on #f0f0f0, Noto Serif 13", {QStringLiteral("Noto Serif"), 13, rgb("#909090"),
                                                                rgb("#f0f0f0")},
         kHintSavedTo},
        {"grey on light", "#999 on white, Noto Sans 16, one line", {kNoto, 16, rgb("#999999"), Qt::white},
         {QStringLiteral("Search in ~/Pictures (1,204 items)")}},
        {"light on dark", "#8c8c8c on #1e1e1e, DejaVu Sans 14", {kDejaVu, 14, rgb("#8c8c8c"), rgb("#1e1e1e")},
         kSecondary},
        {"light on dark", "white on #3584e4, DejaVu Sans 14", {kDejaVu, 14, Qt::white, rgb("#3584e4")}, kSelected},
        {"light on dark", "#b0b0b0 on #2d2d2d, Noto Sans 13", {kNoto, 13, rgb("#b0b0b0"), rgb("#2d2d2d")}, kHintSync},
        {"light on dark", "#6e6e6e on #1e1e1e, DejaVu Sans 15", {kDejaVu, 15, rgb("#6e6e6e"), rgb("#1e1e1e")},
         kSecondary},
        {"light on dark", "white on #1c71d8, Noto Sans 12", {kNoto, 12, Qt::white, rgb("#1c71d8")}, kSelected},
        {"light on dark", "#d0d0d0 on #303030, DejaVu Serif 16", {kSerif, 16, rgb("#d0d0d0"), rgb("#303030")},
         kHintChannel},
        {"light on dark", "#999 on #242424, Noto Sans 11", {kNoto, 11, rgb("#999999"), rgb("#242424")}, kHintRecent},
        {"light on dark", "#9a9996 on #242424, DejaVu Sans 13", {kDejaVu, 13, rgb("#9a9996"), rgb("#242424")},
         kSecondary},
        {"light on dark", "white on #613583, Noto Sans 14", {kNoto, 14, Qt::white, rgb("#613583")}, kSelected},
        {"light on dark", "#8c8c8c on #1e1e1e, Noto Sans 12", {kNoto, 12, rgb("#8c8c8c"), rgb("#1e1e1e")}, kHintFolder},
        {"light on dark", "#8c8c8c on #242424, Noto Sans 14", {kNoto, 14, rgb("#8c8c8c"), rgb("#242424")},
         kDownloadDetail},
        {"light on dark", "#a0a0a0 on #2d2d2d, DejaVu Sans 15", {kDejaVu, 15, rgb("#a0a0a0"), rgb("#2d2d2d")},
         kEditedBy},
        {"light on dark", "#909090 on #1e1e1e, DejaVu Sans 13, path", {kDejaVu, 13, rgb("#909090"), rgb("#1e1e1e")},
         kHintSavedTo},
        {"light on dark", "#999 on #1e1e1e, Noto Sans 16, four lines", {kNoto, 16, rgb("#999999"), rgb("#1e1e1e")},
         kHintBackup},
        {"light on dark", "#949494 on #2d2d2d, Noto Sans 12", {kNoto, 12, rgb("#949494"), rgb("#2d2d2d")},
         kHintUpload},
        {"light on dark", "#9a9a9a on #242424, DejaVu Sans 15, file types", {kDejaVu, 15, rgb("#9a9a9a"),
                                                                          rgb("#242424")},
         kAllowedTypes},
        {"light on dark", "white on #3584e4, Noto Sans 14", {kNoto, 14, Qt::white, rgb("#3584e4")}, kSelectedFile},
        {"light on dark", "white on #3584e4, DejaVu Sans 15", {kDejaVu, 15, Qt::white, rgb("#3584e4")},
         kSelectedScreenshot},
        {"light on dark", "white on #3584e4, DejaVu Sans 13", {kDejaVu, 13, Qt::white, rgb("#3584e4")},
         kSelectedFolder},
        {"light on dark", "white on #3584e4, Noto Sans 16", {kNoto, 16, Qt::white, rgb("#3584e4")}, kSelected},
        {"light on dark", "white on #1c71d8, DejaVu Sans 14", {kDejaVu, 14, Qt::white, rgb("#1c71d8")},
         kSelectedScreenshot},
        {"colour", "link #1a5fb4 on white, DejaVu Sans 14", {kDejaVu, 14, rgb("#1a5fb4"), Qt::white}, kLinks},
        {"colour", "link #62a0ea on #242424, Noto Sans 14", {kNoto, 14, rgb("#62a0ea"), rgb("#242424")}, kLinks},
        {"colour", "green #26a269 on white, Noto Sans 13", {kNoto, 13, rgb("#26a269"), Qt::white}, kHintSync},
        {"colour", "white on #e01b24, DejaVu Sans 13", {kDejaVu, 13, Qt::white, rgb("#e01b24")}, kDiskFull},
        {"colour", "underlined link #1a5fb4 on #f6f5f4, Noto Sans 12",
         {kNoto, 12, rgb("#1a5fb4"), rgb("#f6f5f4"), false, true}, kLinks},
        {"colour", "underlined link #3584e4 on white, DejaVu Sans 15", {kDejaVu, 15, rgb("#3584e4"), Qt::white, false,
                                                                        true},
         kLinks},
        {"colour", "white on #26a269, Noto Sans 14", {kNoto, 14, Qt::white, rgb("#26a269")}, kUpdate},
        {"colour", "orange #c64600 on white, DejaVu Sans 12", {kDejaVu, 12, rgb("#c64600"), Qt::white}, kDiskFull},
        {"colour", "link #1a5fb4 on white, Noto Sans 15", {kNoto, 15, rgb("#1a5fb4"), Qt::white}, kLinksShort},
        {"colour", "link #1c71d8 on #fafafa, DejaVu Sans 13, URL", {kDejaVu, 13, rgb("#1c71d8"), rgb("#fafafa")},
         kLinksUrl},
        {"colour", "underlined link #1a5fb4 on white, Noto Sans 14", {kNoto, 14, rgb("#1a5fb4"), Qt::white, false,
                                                                      true},
         kLinksUrl},
        {"colour", "link #78aeed on #1e1e1e, DejaVu Sans 14", {kDejaVu, 14, rgb("#78aeed"), rgb("#1e1e1e")},
         kLinksShort},
        {"colour", "white on #26a269, DejaVu Sans 15", {kDejaVu, 15, Qt::white, rgb("#26a269")}, kSelectedFile},
        {"colour", "white on #c01c28, Noto Sans 14", {kNoto, 14, Qt::white, rgb("#c01c28")}, kEmptyTrash},
        {"colour", "white on #e66100, DejaVu Sans 14", {kDejaVu, 14, Qt::white, rgb("#e66100")}, kConnectionLost},
        {"colour", "white on #e66100, Noto Sans 16", {kNoto, 16, Qt::white, rgb("#e66100")}, kSelectedScreenshot},
        {"colour", "white on #c01c28, DejaVu Sans 13", {kDejaVu, 13, Qt::white, rgb("#c01c28")}, kSelectedFolder},
        {"condensed", "#5a5a5a on #ececec, DejaVu Sans Condensed 12",
         {kCondensed, 12, rgb("#5a5a5a"), rgb("#ececec")}, kCondensedText},
        {"condensed", "black on white, DejaVu Sans Condensed 11", {kCondensed, 11, Qt::black, Qt::white},
         kCondensedText},
        {"condensed", "#444 on #f0f0f0, DejaVu Serif Condensed 13",
         {kSerifCondensed, 13, rgb("#444444"), rgb("#f0f0f0")}, kHintChannel},
        {"condensed", "#c0c0c0 on #2b2b2b, DejaVu Sans Condensed 12",
         {kCondensed, 12, rgb("#c0c0c0"), rgb("#2b2b2b")}, kSecondary},
        {"condensed", "#777 on white, DejaVu Sans Condensed 13", {kCondensed, 13, rgb("#777777"), Qt::white},
         kHintSync},
        {"condensed", "#999 on white, DejaVu Sans Condensed 14", {kCondensed, 14, rgb("#999999"), Qt::white},
         kCondensedText},
        {"condensed", "bold #5a5a5a on #ececec, DejaVu Sans Condensed 12",
         {kCondensed, 12, rgb("#5a5a5a"), rgb("#ececec"), true}, kHintSync},
        {"condensed", "white on #3584e4, DejaVu Sans Condensed 12", {kCondensed, 12, Qt::white, rgb("#3584e4")},
         kSelected},
        {"condensed", "#5a5a5a on #ececec, DejaVu Sans Condensed 13",
         {kCondensed, 13, rgb("#5a5a5a"), rgb("#ececec")}, kCondensedDetails},
        {"condensed", "#5a5a5a on #ececec, DejaVu Sans Condensed 11",
         {kCondensed, 11, rgb("#5a5a5a"), rgb("#ececec")}, kCondensedMail},
        {"condensed", "#666 on white, DejaVu Sans Condensed 12, four lines",
         {kCondensed, 12, rgb("#666666"), Qt::white}, kCondensedMail},
        {"condensed", "#4d4d4d on #e8e8e8, DejaVu Sans Condensed 14",
         {kCondensed, 14, rgb("#4d4d4d"), rgb("#e8e8e8")}, kCondensedDetails},
        {"icon", "40 px warning icon, DejaVu Sans 14", {kDejaVu, 14, Qt::black, Qt::white}, kDiskFull, warning},
        {"icon", "40 px information icon, Noto Sans 13, #f6f5f4", {kNoto, 13, rgb("#333333"), rgb("#f6f5f4")}, kUpdate,
         information},
        {"icon", "48 px error icon, DejaVu Sans 15", {kDejaVu, 15, Qt::black, Qt::white}, kDiskFull, critical, 48},
        {"icon", "40 px information icon, dark #d0d0d0 on #2d2d2d", {kDejaVu, 14, rgb("#d0d0d0"), rgb("#2d2d2d")},
         kUpdate, information},
        {"icon", "32 px warning icon, #999 on white, Noto Sans 13", {kNoto, 13, rgb("#999999"), Qt::white}, kUpdate,
         warning, 32},
        {"icon", "40 px error icon, white on #3584e4, DejaVu Sans 14", {kDejaVu, 14, Qt::white, rgb("#3584e4")},
         kDiskFull, critical},
        {"icon", "40 px warning icon, Noto Sans 15, #f6f5f4", {kNoto, 15, rgb("#2e3436"), rgb("#f6f5f4")},
         kConnectionLost, warning},
        {"icon", "40 px question icon, DejaVu Sans 13", {kDejaVu, 13, Qt::black, Qt::white}, kEmptyTrash, question},
        {"icon", "40 px warning icon, dark #d0d0d0 on #242424, 15 px", {kNoto, 15, rgb("#d0d0d0"), rgb("#242424")},
         kEmptyTrash, warning},
        {"icon", "24 px information icon, one line, Noto Sans 14", {kNoto, 14, Qt::black, rgb("#fafafa")},
         kNetworkJoined, information, 24},
        {"icon", "16 px warning icon, info bar, DejaVu Sans 14", {kDejaVu, 14, rgb("#2e3436"), rgb("#f6f5f4")},
         kReadOnly, warning, 16},
        {"icon", "48 px question icon, #5e5c64 on white, 16 px", {kDejaVu, 16, rgb("#5e5c64"), Qt::white},
         kSelectedFolder, question, 48},
        {"icon", "40 px information icon, Korean, NanumBarunGothic 14", {kBarun, 14, Qt::black, Qt::white},
         kKoreanDiskLow, information, 40, "kor"},
        {"Korean grey", "#999 on white, NanumBarunGothic 15", {kBarun, 15, rgb("#999999"), Qt::white}, kKoreanSearch,
         -1, 40, "kor"},
        {"Korean grey", "#a0a0a0 on #fafafa, NanumGothic 14", {kNanum, 14, rgb("#a0a0a0"), rgb("#fafafa")},
         kKoreanSaved, -1, 40, "kor"},
        {"Korean grey", "#8c8c8c on #1e1e1e, NanumBarunGothic 14", {kBarun, 14, rgb("#8c8c8c"), rgb("#1e1e1e")},
         kKoreanSaved, -1, 40, "kor"},
        {"Korean grey", "#777 on white, NanumGothic 13", {kNanum, 13, rgb("#777777"), Qt::white}, kKoreanSearch, -1, 40,
         "kor"},
        {"Korean grey", "#b0b0b0 on #2d2d2d, NanumGothic 15", {kNanum, 15, rgb("#b0b0b0"), rgb("#2d2d2d")},
         kKoreanSearch, -1, 40, "kor"},
        {"Korean grey", "white on #3584e4, NanumBarunGothic 14", {kBarun, 14, Qt::white, rgb("#3584e4")},
         kKoreanSaved, -1, 40, "kor"},
        {"Korean grey", "#a0a0a0 on white, Noto Sans CJK KR 14", {QStringLiteral("Noto Sans CJK KR"), 14,
                                                                  rgb("#a0a0a0"), Qt::white},
         kKoreanSearch, -1, 40, "kor"},
        {"Korean grey", "#999 on white, NanumGothic 15", {kNanum, 15, rgb("#999999"), Qt::white}, kKoreanFileSaved,
         -1, 40, "kor"},
        {"Korean grey", "#a0a0a0 on #fafafa, NanumBarunGothic 14", {kBarun, 14, rgb("#a0a0a0"), rgb("#fafafa")},
         kKoreanUpload, -1, 40, "kor"},
        {"Korean grey", "#8c8c8c on #242424, NanumGothic 14", {kNanum, 14, rgb("#8c8c8c"), rgb("#242424")},
         kKoreanNoResults, -1, 40, "kor"},
        {"Korean grey", "#999 on white, NanumSquare 16", {QStringLiteral("NanumSquare"), 16, rgb("#999999"),
                                                          Qt::white},
         kKoreanSaved, -1, 40, "kor"},
        {"Korean grey", "#b0b0b0 on white, NanumBarunGothic 13", {kBarun, 13, rgb("#b0b0b0"), Qt::white},
         kKoreanNoResults, -1, 40, "kor"},
        {"Korean grey", "white on #3584e4, NanumGothic 15", {kNanum, 15, Qt::white, rgb("#3584e4")}, kKoreanFileSaved,
         -1, 40, "kor"},
        {"Korean grey", "#999 on white, Noto Sans CJK KR 13", {QStringLiteral("Noto Sans CJK KR"), 13, rgb("#999999"),
                                                               Qt::white},
         kKoreanPreview, -1, 40, "kor"},
        {"Korean grey", "#8c8c8c on #2d2d2d, NanumBarunGothic 16", {kBarun, 16, rgb("#8c8c8c"), rgb("#2d2d2d")},
         kKoreanPreview, -1, 40, "kor"},
    };
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    const QString fa = QStringLiteral("-fa");
    const QString fs = QStringLiteral("-fs");
    const QString bg = QStringLiteral("-bg");
    const QString fg = QStringLiteral("-fg");
    const Terminal terminals[] = {
        {"xterm, default bitmap font", {}, kListingHome},
        {"xterm, DejaVu Sans Mono 11", {fa, mono, fs, QStringLiteral("11")}, kListingHome},
        {"xterm, dark, Monospace 10", {fa, QStringLiteral("Monospace"), fs, QStringLiteral("10"), bg,
                                       QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         kListingHome},
        {"xterm, bitmap 9x15", {QStringLiteral("-fn"), QStringLiteral("9x15")}, kListingEtc},
        {"xterm, dark, default bitmap, unfocused", {bg, QStringLiteral("black"), fg, QStringLiteral("#b0b0b0")},
         kListingProject, false},
        {"xterm, DejaVu Sans Mono 13, #839496 on #002b36",
         {fa, mono, fs, QStringLiteral("13"), bg, QStringLiteral("#002b36"), fg, QStringLiteral("#839496")},
         kListingEtc},
        {"xterm, Monospace 12, green on black",
         {fa, QStringLiteral("Monospace"), fs, QStringLiteral("12"), bg, QStringLiteral("black"), fg,
          QStringLiteral("#33d17a")},
         kListingProject},
        {"xterm 80x24, DejaVu Sans Mono 11", {fa, mono, fs, QStringLiteral("11")}, kListingProject, true, 80, 24},
        {"xterm 80x24, default bitmap font", {}, kListingEtc, true, 80, 24},
        {"xterm 80x24, default bitmap, dragged", {}, kListingHome, true, 80, 24, true},
        {"xterm 80x24, DejaVu Sans Mono 11, dragged", {fa, mono, fs, QStringLiteral("11")}, kListingHome, true, 80, 24,
         true},
        {"xterm 80x24, dark, Monospace 10, dragged", {fa, QStringLiteral("Monospace"), fs, QStringLiteral("10"), bg,
                                                      QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         kListingEtc, true, 80, 24, true},
        {"xterm, ls --color, prompt, DejaVu Sans Mono 11", {fa, mono, fs, QStringLiteral("11")}, kListingColoured},
        {"xterm, ls --color, prompt, default bitmap font", {}, kListingColoured},
        {"xterm, ls --color, dark, Monospace 10", {fa, QStringLiteral("Monospace"), fs, QStringLiteral("10"), bg,
                                                    QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         kListingColoured},
        {"xterm, git log colours, DejaVu Sans Mono 12", {fa, mono, fs, QStringLiteral("12")}, kGitLog},
        {"xterm, reverse video, default bitmap font", {QStringLiteral("-rv")}, kGitLog},
        {"xterm, compiler errors, DejaVu Sans Mono 11", {fa, mono, fs, QStringLiteral("11")}, kCompiler, true,
         80},
        {"xterm, compiler errors, dark, Monospace 10", {fa, QStringLiteral("Monospace"), fs, QStringLiteral("10"), bg,
                                                         QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         kCompiler, true, 80},
        {"xterm, top and a green status line, default bitmap", {}, kStatusLine, true, 72, 8},
        {"xterm, Korean git log, NanumGothicCoding 12",
         {fa, mono, QStringLiteral("-fd"), QStringLiteral("NanumGothicCoding"), fs, QStringLiteral("12")},
         kKoreanTerminal, true, 72, 8, false, "kor"},
        {"xterm 100x30, dark, Monospace 9, dragged", {fa, QStringLiteral("Monospace"), fs, QStringLiteral("9"), bg,
                                                      QStringLiteral("#282828"), fg, QStringLiteral("#ebdbb2")},
         kListingProject, true, 100, 30, true},
        {"xterm, DejaVu Sans Mono bold 11", {fa, QStringLiteral("DejaVu Sans Mono:style=Bold"), fs,
                                             QStringLiteral("11")},
         kListingEtc},
        {"xterm, DejaVu Sans Mono 8", {fa, mono, fs, QStringLiteral("8")}, kListingHome},
        {"xterm, DejaVu Sans Mono 9", {fa, mono, fs, QStringLiteral("9")}, kGitLog},
        {"xterm, DejaVu Sans Mono 14", {fa, mono, fs, QStringLiteral("14")}, kListingProject},
        {"xterm, Tlwg Mono 12", {fa, QStringLiteral("Tlwg Mono"), fs, QStringLiteral("12")}, kListingHome},
        {"xterm, Tlwg Typewriter 11", {fa, QStringLiteral("Tlwg Typewriter"), fs, QStringLiteral("11")}, kGitLog},
        // A font with full-width Hangul as xterm's only font: it takes that width as its cell, so Latin letters
        // stand one cell apart.
        {"xterm, NanumGothicCoding 13, full-width cells",
         {fa, QStringLiteral("NanumGothicCoding"), fs, QStringLiteral("13")},
         kListingProject},
        {"xterm, Noto Sans Mono CJK KR 10, full-width cells",
         {fa, QStringLiteral("Noto Sans Mono CJK KR"), fs, QStringLiteral("10")},
         kListingEtc},
        {"xterm, bitmap 7x14", {QStringLiteral("-fn"), QStringLiteral("7x14")}, kListingProject},
        {"xterm, bitmap 6x10", {QStringLiteral("-fn"), QStringLiteral("6x10")}, kListingEtc},
        {"xterm, bitmap 10x20", {QStringLiteral("-fn"), QStringLiteral("10x20")}, kGitLog},
        {"xterm, solarized light, DejaVu Sans Mono 11",
         {fa, mono, fs, QStringLiteral("11"), bg, QStringLiteral("#fdf6e3"), fg, QStringLiteral("#657b83")},
         kListingColoured},
        {"xterm, grey on black, DejaVu Sans Mono 10",
         {fa, mono, fs, QStringLiteral("10"), bg, QStringLiteral("black"), fg, QStringLiteral("#aaaaaa")},
         kListingHome},
        {"xterm, amber on black, Monospace 11",
         {fa, QStringLiteral("Monospace"), fs, QStringLiteral("11"), bg, QStringLiteral("#140c00"), fg,
          QStringLiteral("#ffb000")},
         kListingEtc},
        {"xterm, amber on black, default bitmap", {bg, QStringLiteral("black"), fg, QStringLiteral("#ffb000")},
         kCompiler, true, 80},
        {"xterm, man page, bold, underlined, DejaVu Mono 11", {fa, mono, fs, QStringLiteral("11")}, kManPage,
         true, 80, 10},
        {"xterm, man page, bold, underlined, default bitmap", {}, kManPage, true, 80, 10},
        {"xterm, man page, grey on black, Monospace 10",
         {fa, QStringLiteral("Monospace"), fs, QStringLiteral("10"), bg, QStringLiteral("black"), fg,
          QStringLiteral("#b0b0b0")},
         kManPage, true, 80, 10},
        {.name = "xterm, 256-colour prompt + cursor, DejaVu Mono 11",
         .arguments = {fa, mono, fs, QStringLiteral("11")},
         .lines = kGitStatus,
         .rows = 9,
         .cursorOnLastLine = true},
        {.name = "xterm, 256-colour prompt + cursor, dark, bitmap",
         .arguments = {bg, QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         .lines = kGitStatus,
         .rows = 9,
         .cursorOnLastLine = true},
        {.name = "xterm 64 wide, wrapped lines, DejaVu Sans Mono 11",
         .arguments = {fa, mono, fs, QStringLiteral("11")},
         .lines = kWrapped,
         .columns = 64,
         .rows = 9,
         .cursorOnLastLine = true},
        {.name = "xterm 64 wide, wrapped lines, dark, default bitmap",
         .arguments = {bg, QStringLiteral("black"), fg, QStringLiteral("#d0d0d0")},
         .lines = kWrapped,
         .columns = 64,
         .rows = 9,
         .cursorOnLastLine = true},
        {.name = "xterm, typed command + cursor, DejaVu Sans Mono 11",
         .arguments = {fa, mono, fs, QStringLiteral("11")},
         .lines = kTypedCommand,
         .rows = 6,
         .cursorOnLastLine = true},
        {.name = "xterm, typed command + cursor, unfocused, bitmap",
         .arguments = {},
         .lines = kTypedCommand,
         .focused = false,
         .rows = 6,
         .cursorOnLastLine = true},
        {.name = "xterm 80x24, typed command + cursor, dragged",
         .arguments = {fa, mono, fs, QStringLiteral("11")},
         .lines = kTypedCommand,
         .columns = 80,
         .rows = 24,
         .dragged = true,
         .cursorOnLastLine = true},
        {.name = "xterm, man page in the pager, reverse status line",
         .arguments = {fa, mono, fs, QStringLiteral("11")},
         .lines = manPageInPager(),
         .columns = 80,
         .rows = 10,
         .cursorOnLastLine = true},
        {"xterm, bitmap 8x13", {QStringLiteral("-fn"), QStringLiteral("8x13")}, kListingHome},
        {"xterm, git diff colours, DejaVu Sans Mono 11", {fa, mono, fs, QStringLiteral("11")}, kGitDiff, true, 72, 9},
        {"xterm, git diff colours, dark, default bitmap",
         {bg, QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")}, kGitDiff, true, 72, 9},
        {.name = "xterm, pager search matches in reverse video",
         .arguments = {fa, mono, fs, QStringLiteral("11")},
         .lines = kSearchMatches,
         .columns = 80,
         .cursorOnLastLine = true},
        {.name = "xterm, a word selected, DejaVu Sans Mono 11",
         .arguments = {fa, mono, fs, QStringLiteral("11")},
         .lines = kListingHome,
         .selectedWord = QPoint(int(kListingHome[0].indexOf(QStringLiteral("budget"))) + 2, 0)},
        {.name = "xterm, a word selected, dark, default bitmap",
         .arguments = {bg, QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         .lines = kGitLog,
         .selectedWord = QPoint(int(withoutColours(kGitLog[2]).indexOf(QStringLiteral("error"))) + 2, 2)},
        {.name = "xterm 48 wide, Korean wrapped, NanumGothicCoding",
         .arguments = {fa, mono, QStringLiteral("-fd"), QStringLiteral("NanumGothicCoding"), fs, QStringLiteral("12")},
         .lines = kKoreanWrapped,
         .columns = 48,
         .rows = 6,
         .language = "kor",
         .cursorOnLastLine = true},
        {"xterm, Korean file names, DejaVu + Noto CJK 11",
         {fa, mono, QStringLiteral("-fd"), QStringLiteral("Noto Sans Mono CJK KR"), fs, QStringLiteral("11")},
         kKoreanListing, true, 72, 7, false, "kor"},
        {"xterm, Korean file names, dark, Noto Mono CJK 11",
         {fa, QStringLiteral("Noto Sans Mono CJK KR"), fs, QStringLiteral("11"), bg, QStringLiteral("#1e1e1e"), fg,
          QStringLiteral("#d0d0d0")},
         kKoreanListing, true, 72, 7, false, "kor"},
        {"xterm, Korean errors, dark, NanumGothicCoding 12",
         {fa, mono, QStringLiteral("-fd"), QStringLiteral("NanumGothicCoding"), fs, QStringLiteral("12"), bg,
          QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         kKoreanErrors, true, 72, 8, false, "kor"},
        {"xterm, Korean errors, Noto Sans Mono CJK KR 11",
         {fa, QStringLiteral("Noto Sans Mono CJK KR"), fs, QStringLiteral("11")}, kKoreanErrors, true, 72, 8, false,
         "kor"},
        {.name = "xterm, ls -la + cursor, default bitmap font",
         .arguments = {},
         .lines = kListingDotFiles,
         .rows = 10,
         .cursorOnLastLine = true},
        {"xterm, ls -lh, dark #242424, default bitmap", {bg, QStringLiteral("#242424"), fg, QStringLiteral("#c0c0c0")},
         kListingSizes},
        {"xterm, df -h, default bitmap, unfocused", {}, kDiskFree, false, 72, 7},
        {"xterm, df -h, DejaVu Sans Mono 10", {fa, mono, fs, QStringLiteral("10")}, kDiskFree, true, 72, 7},
        {.name = "xterm, ls -la + cursor, DejaVu Sans Mono 12",
         .arguments = {fa, mono, fs, QStringLiteral("12")},
         .lines = kListingDotFiles,
         .rows = 10,
         .cursorOnLastLine = true},
        {"xterm, ls -lh, DejaVu Sans Mono 13", {fa, mono, fs, QStringLiteral("13")}, kListingSizes, true, 76},
        {"xterm, ls -lh, dark #2d2d2d, DejaVu Sans Mono 11",
         {fa, mono, fs, QStringLiteral("11"), bg, QStringLiteral("#2d2d2d"), fg, QStringLiteral("#d3d7cf")},
         kListingSizes, true, 76},
        {"xterm, grep, dark #1e1e1e, DejaVu Sans Mono 12",
         {fa, mono, fs, QStringLiteral("12"), bg, QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         kGrepConfig, true, 72, 7},
        {.name = "xterm, ls -la + cursor, dark, DejaVu Sans Mono 9",
         .arguments = {fa, mono, fs, QStringLiteral("9"), bg, QStringLiteral("#242424"), fg,
                       QStringLiteral("#d0d0d0")},
         .lines = kListingDotFiles,
         .rows = 10,
         .cursorOnLastLine = true},
        {"xterm, df -h, dark, bitmap 9x15",
         {QStringLiteral("-fn"), QStringLiteral("9x15"), bg, QStringLiteral("#1e1e1e"), fg, QStringLiteral("#d0d0d0")},
         kDiskFree, true, 72, 7},
        {"xterm, grep, bitmap 7x13", {QStringLiteral("-fn"), QStringLiteral("7x13")}, kGrepConfig, true, 72, 7},
        {"xterm, df -h, dark, Tlwg Mono 12",
         {fa, QStringLiteral("Tlwg Mono"), fs, QStringLiteral("12"), bg, QStringLiteral("#2d2d2d"), fg,
          QStringLiteral("#c0c0c0")},
         kDiskFree, true, 72, 7},
        {.name = "xterm 60 wide, wrapped log, DejaVu Sans Mono 12",
         .arguments = {fa, mono, fs, QStringLiteral("12")},
         .lines = kWrappedLog,
         .columns = 60,
         .rows = 7,
         .cursorOnLastLine = true},
        {.name = "xterm 60 wide, wrapped log, dark, default bitmap",
         .arguments = {bg, QStringLiteral("#242424"), fg, QStringLiteral("#d0d0d0")},
         .lines = kWrappedLog,
         .columns = 60,
         .rows = 7,
         .cursorOnLastLine = true},
        {"xterm, Korean ls -lh, dark, DejaVu + NanumGothicCoding",
         {fa, mono, QStringLiteral("-fd"), QStringLiteral("NanumGothicCoding"), fs, QStringLiteral("12"), bg,
          QStringLiteral("#242424"), fg, QStringLiteral("#d0d0d0")},
         kKoreanDownloads, true, 72, 7, false, "kor"},
        {"xterm, Korean ls -lh, DejaVu + Noto CJK 13",
         {fa, mono, QStringLiteral("-fd"), QStringLiteral("Noto Sans Mono CJK KR"), fs, QStringLiteral("13")},
         kKoreanDownloads, true, 72, 7, false, "kor"},
    };

    std::vector<ScreenTextCase> cases;
    for (const Drawn &d : drawn) {
        if (!wanted(QString::fromUtf8(d.kind)))
            continue;
        const QImage icon = d.icon < 0 ? QImage() : standardIcon(d.icon, d.iconSize);
        cases.push_back({QString::fromUtf8(d.kind), QString::fromUtf8(d.name), d.lines, QString::fromUtf8(d.language),
                         shot.of(styledText(d.lines, d.style, icon))});
    }
    shot.hide();
    const QString terminal = QStringLiteral("terminal");
    for (const Terminal &t : terminals) {
        if (wanted(terminal))
            cases.push_back({terminal, QString::fromUtf8(t.name), terminalRows(t.lines, t.columns),
                             QString::fromUtf8(t.language),
                             XtermShot::capture(shot, {t.arguments, t.lines, t.columns, t.rows, t.focused, t.dragged,
                                                       t.cursorOnLastLine, t.selectedWord})});
    }
    const QString dialog = QStringLiteral("dialog");
    const QString eng = QStringLiteral("eng");
    if (wanted(dialog)) {
        const DialogShot::Shot box = DialogShot::messageBox(shot, kDiskFull, false);
        cases.push_back({dialog, QStringLiteral("QMessageBox, information icon"), box.lines, eng, box.image});
        const DialogShot::Shot darkBox = DialogShot::messageBox(shot, kUpdate, true);
        cases.push_back({dialog, QStringLiteral("QMessageBox, dark palette"), darkBox.lines, eng, darkBox.image});
        const DialogShot::Shot koreanBox = DialogShot::koreanMessageBox(
            shot, {QStringLiteral("디스크가 가득 차서 문서를 저장하지 못했습니다."),
                   QStringLiteral("공간을 확보한 다음 다시 시도하세요.")});
        cases.push_back({dialog, QStringLiteral("QMessageBox in Korean, warning icon"), koreanBox.lines,
                         QStringLiteral("kor"), koreanBox.image});
        for (const bool korean : {false, true}) {
            const DialogShot::Shot question = DialogShot::saveQuestion(shot, korean);
            cases.push_back({dialog,
                             korean ? QStringLiteral("save question in Korean, grey detail, 3 buttons")
                                    : QStringLiteral("save question, grey detail, 3 buttons"),
                             question.lines, korean ? QStringLiteral("kor") : eng, question.image});
        }
        for (const int size : {13, 15}) {
            const DialogShot::Shot form = DialogShot::placeholderForm(shot, size);
            cases.push_back({dialog, QStringLiteral("QLineEdit placeholders, %1 px").arg(size), form.lines, eng,
                             form.image});
        }
        for (const bool dark : {false, true}) {
            const DialogShot::Shot settings = DialogShot::settingsRows(shot, dark);
            cases.push_back({dialog,
                             dark ? QStringLiteral("settings rows, grey descriptions, dark")
                                  : QStringLiteral("settings rows, grey descriptions"),
                             settings.lines, eng, settings.image});
        }
        for (const bool dark : {false, true}) {
            const DialogShot::Shot options = DialogShot::optionsGroup(shot, dark);
            cases.push_back({dialog,
                             dark ? QStringLiteral("check boxes, one disabled, dark")
                                  : QStringLiteral("check boxes, one disabled"),
                             options.lines, eng, options.image});
        }
    }
    const QString icon = QStringLiteral("icon");
    if (wanted(icon)) {
        for (const int size : {16, 24}) {
            const DialogShot::Shot files = DialogShot::fileList(shot, size);
            cases.push_back({icon, QStringLiteral("file list, %1 px icons").arg(size), files.lines, eng, files.image});
        }
    }
    const QString kor = QStringLiteral("kor");
    const auto add = [&](const QString &kind, const QString &name, const PhotographedText &photo,
                         const QString &language) {
        cases.push_back({kind, name, photo.lines, language, photo.image});
    };
    const auto darkly = [](const char *name, bool dark) -> QString {
        return QString::fromUtf8(name) + (dark ? QStringLiteral(", dark") : QString());
    };
    const QString menu = QStringLiteral("menu");
    if (wanted(menu)) {
        for (const bool dark : {false, true}) {
            add(menu, darkly("Edit menu, shortcuts, disabled items", dark), MenuShot::editMenu(shot, dark), eng);
            add(menu, darkly("File menu, three-key shortcuts, 12 px", dark), MenuShot::fileMenu(shot, dark), eng);
        }
        add(menu, QStringLiteral("View menu, 15 px, check and radio items"), MenuShot::viewMenu(shot), eng);
        add(menu, QStringLiteral("Edit menu, 11 px, dark"), MenuShot::editMenu(shot, true, 11), eng);
        add(menu, QStringLiteral("Edit menu in Korean, disabled items"), MenuShot::koreanMenu(shot), kor);
        add(menu, QStringLiteral("Edit menu in Korean, disabled items, dark"), MenuShot::koreanMenu(shot, true), kor);
        for (const bool dark : {false, true})
            add(menu, darkly("menu bar, Edit open below it", dark), MenuShot::menuBarOpen(shot, dark), eng);
        add(menu, QStringLiteral("context menu with icons"), MenuShot::contextMenuWithIcons(shot), eng);
        add(menu, QStringLiteral("context menu in Korean with icons"), MenuShot::contextMenuWithIcons(shot, true), kor);
        for (const bool dark : {false, true})
            add(menu, darkly("combo box list open, current highlighted", dark), MenuShot::comboBoxList(shot, dark),
                eng);
        add(menu, QStringLiteral("combo box list in Korean, current highlighted"),
            MenuShot::comboBoxList(shot, false, true), kor);
    }
    const QString disabled = QStringLiteral("disabled");
    if (wanted(disabled)) {
        for (const bool dark : {false, true}) {
            add(disabled, darkly("disabled at top, middle, bottom, buttons", dark),
                DisabledControlsShot::mixedGroup(shot, dark), eng);
            add(disabled, darkly("list, last row disabled", dark),
                DisabledControlsShot::listWithDisabledLastRow(shot, dark), eng);
        }
        add(disabled, QStringLiteral("disabled at top, middle, bottom, in Korean"),
            DisabledControlsShot::mixedGroup(shot, false, true), kor);
        for (const bool dark : {false, true})
            add(disabled, darkly("a whole group disabled, fields too", dark),
                DisabledControlsShot::disabledGroup(shot, dark), eng);
        for (const int size : {11, 12, 14})
            add(disabled, QStringLiteral("labels beside placeholders, %1 px").arg(size),
                DisabledControlsShot::labelledFields(shot, size), eng);
    }
    const QString itemView = QStringLiteral("item view");
    if (wanted(itemView)) {
        for (const bool dark : {false, true}) {
            add(itemView, darkly("tree, header, grey column, selected row", dark), ItemViewShot::tree(shot, dark),
                eng);
            add(itemView, darkly("table, header, grey column, selected row", dark), ItemViewShot::table(shot, dark),
                eng);
        }
        add(itemView, QStringLiteral("tree in Korean, selected row"), ItemViewShot::tree(shot, false, true), kor);
        add(itemView, QStringLiteral("tree, 11 px, dense"), ItemViewShot::tree(shot, false, false, 11), eng);
        add(itemView, QStringLiteral("table, 15 px, dark"), ItemViewShot::table(shot, true, 15), eng);
        add(itemView, QStringLiteral("sidebar list, a row selected"), ItemViewShot::selectedListRow(shot, false), eng);
        add(itemView, QStringLiteral("sidebar list, a row selected, dark"),
            ItemViewShot::selectedListRow(shot, false, true), eng);
        add(itemView, QStringLiteral("sidebar list in Korean, a row selected"),
            ItemViewShot::selectedListRow(shot, true), kor);
        add(itemView, QStringLiteral("sidebar list in Korean, a row selected, dark"),
            ItemViewShot::selectedListRow(shot, true, true), kor);
        add(itemView, QStringLiteral("spreadsheet, grid, row numbers, a cell selected"),
            ItemViewShot::spreadsheet(shot), eng);
    }
    const QString bar = QStringLiteral("tip and bar");
    if (wanted(bar)) {
        for (const bool dark : {false, true}) {
            add(bar, darkly("tool tip, two lines", dark), BarShot::toolTip(shot, dark), eng);
            add(bar, darkly("tabs, second selected, page text", dark), BarShot::tabs(shot, dark), eng);
        }
        for (const int size : {11, 12})
            add(bar, QStringLiteral("status bar, grey, %1 px").arg(size), BarShot::statusBar(shot, false, size), eng);
        add(bar, QStringLiteral("status bar, grey, 11 px, dark"), BarShot::statusBar(shot, true, 11), eng);
        add(bar, QStringLiteral("tabs in Korean, second selected"), BarShot::tabs(shot, false, true), kor);
        add(bar, QStringLiteral("rich tool tip, bold title"), BarShot::richToolTip(shot), eng);
        for (const bool dark : {false, true}) {
            add(bar, darkly("document tabs with close buttons", dark), BarShot::documentTabs(shot, dark), eng);
            add(bar, darkly("tool bar, text beside icons, one disabled", dark), BarShot::toolBar(shot, dark), eng);
        }
        add(bar, QStringLiteral("tool bar in Korean, text beside icons"), BarShot::toolBar(shot, false, true), kor);
        add(bar, QStringLiteral("tool bar, text under 24 px icons"), BarShot::toolBar(shot, false, false, true), eng);
        add(bar, QStringLiteral("tool bar in Korean, text under 24 px icons, dark"),
            BarShot::toolBar(shot, true, true, true), kor);
        add(bar, QStringLiteral("document tabs in Korean with close buttons"), BarShot::documentTabs(shot, false, true),
            kor);
        for (const bool dark : {false, true})
            add(bar, darkly("progress bar with its percentage, grey detail", dark), BarShot::progress(shot, dark), eng);
        add(bar, QStringLiteral("status bar in Korean, grey, 12 px"), BarShot::statusBar(shot, false, 12, true), kor);
    }
    const QString selection = QStringLiteral("selection");
    if (wanted(selection)) {
        for (const bool dark : {false, true}) {
            add(selection, darkly("QLineEdit, one word selected", dark), SelectionShot::lineEdit(shot, dark), eng);
            add(selection, darkly("QTextEdit, one word selected in line 2", dark), SelectionShot::textEdit(shot, dark),
                eng);
        }
        for (const bool dark : {false, true})
            add(selection, darkly("QLineEdit, all of an address selected", dark),
                SelectionShot::lineEditAllSelected(shot, dark), eng);
        add(selection, QStringLiteral("QTextEdit, selection across a line break"),
            SelectionShot::textEditAcrossLines(shot), eng);
        add(selection, QStringLiteral("QTextEdit in Korean, one word selected"), SelectionShot::koreanTextEdit(shot),
            kor);
        add(selection, QStringLiteral("QLineEdit in Korean, one word selected"), SelectionShot::koreanLineEdit(shot),
            kor);
    }
    // Each class together, in the order the classes first appear.
    QStringList kinds;
    for (const ScreenTextCase &c : cases)
        if (!kinds.contains(c.kind))
            kinds << c.kind;
    std::stable_sort(cases.begin(), cases.end(), [&](const ScreenTextCase &a, const ScreenTextCase &b) {
        return kinds.indexOf(a.kind) < kinds.indexOf(b.kind);
    });
    return cases;
}

} // namespace bench
