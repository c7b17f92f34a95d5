#include "ItemViewShot.h"

#include "WidgetPhotograph.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace bench {

namespace {

QColor secondary(bool dark)
{
    return dark ? QColor(0x8c, 0x8c, 0x8c) : QColor(0x80, 0x80, 0x80);
}

QString joined(const QStringList &cells)
{
    return cells.join(QLatin1Char(' '));
}

} // namespace

PhotographedText ItemViewShot::tree(ScreenShot &shot, bool dark, bool korean, int pixelSize)
{
    QTreeWidget tree;
    if (dark)
        tree.setPalette(darkPalette());
    tree.setFont(pixelFont(korean ? QStringLiteral("NanumGothic") : QStringLiteral("DejaVu Sans"), pixelSize));
    tree.setAlternatingRowColors(true);
    tree.setRootIsDecorated(true);
    const auto text = [korean](const char *english, const char *hangul) {
        return QString::fromUtf8(korean ? hangul : english);
    };
    const QStringList header{text("Name", "이름"), text("Size", "크기"), text("Modified", "수정한 날짜")};
    tree.setHeaderLabels(header);
    PhotographedText result;
    result.lines << joined(header);
    const struct {
        const char *english;
        const char *hangul;
        const char *size;
        const char *modifiedEnglish;
        const char *modifiedHangul;
        int depth;
        bool selected = false;
    } rows[] = {
        {"Invoices", "청구서", "3 items", "Today 09:15", "오늘 09:15", 0},
        {"invoice-2041.pdf", "청구서-2041.pdf", "184 kB", "Today 09:12", "오늘 09:12", 1},
        {"invoice-2042.pdf", "청구서-2042.pdf", "191 kB", "Yesterday 17:40", "어제 17:40", 1, true},
        {"reminder.txt", "독촉장.txt", "2 kB", "Mar 3 08:02", "3월 3일 08:02", 1},
        {"Photos", "사진", "128 items", "Feb 28 14:55", "2월 28일 14:55", 0},
        {"budget-2026.ods", "예산-2026.ods", "1.8 MB", "Feb 27 11:02", "2월 27일 11:02", 0},
        {"meeting-notes.txt", "회의록.txt", "20 kB", "Feb 20 08:30", "2월 20일 08:30", 0},
    };
    QTreeWidgetItem *parent = nullptr;
    QTreeWidgetItem *selected = nullptr;
    for (const auto &row : rows) {
        const QStringList cells{text(row.english, row.hangul), QString::fromUtf8(row.size),
                                text(row.modifiedEnglish, row.modifiedHangul)};
        auto *item = row.depth == 0 ? new QTreeWidgetItem(&tree, cells) : new QTreeWidgetItem(parent, cells);
        item->setForeground(2, secondary(dark));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (row.depth == 0)
            parent = item;
        if (row.selected)
            selected = item;
        result.lines << joined(cells);
    }
    tree.expandAll();
    for (int c = 0; c < 3; ++c)
        tree.resizeColumnToContents(c);
    tree.header()->resizeSection(0, tree.header()->sectionSize(0) + 16);
    tree.header()->resizeSection(1, tree.header()->sectionSize(1) + 16);
    tree.setCurrentItem(selected);
    int width = tree.frameWidth() * 2;
    for (int c = 0; c < 3; ++c)
        width += tree.header()->sectionSize(c);
    const int rowHeight = tree.sizeHintForRow(0);
    tree.resize(width + 8, tree.header()->sizeHint().height() + rowHeight * int(std::size(rows)) + 8);
    tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    result.image = photographWidget(shot, tree);
    return result;
}

PhotographedText ItemViewShot::table(ScreenShot &shot, bool dark, int pixelSize)
{
    const QStringList header{QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Phone"),
                             QStringLiteral("Last seen")};
    const QStringList rows[] = {
        {QStringLiteral("Anna Berg"), QStringLiteral("anna.berg@example.com"), QStringLiteral("+46 70 123 45 67"),
         QStringLiteral("2 hours ago")},
        {QStringLiteral("David Okafor"), QStringLiteral("d.okafor@example.org"), QStringLiteral("+234 803 555 0142"),
         QStringLiteral("yesterday")},
        {QStringLiteral("Maria Lopez"), QStringLiteral("maria@lopez.example"), QStringLiteral("+34 612 34 56 78"),
         QStringLiteral("5 minutes ago")},
        {QStringLiteral("Kenji Sato"), QStringLiteral("kenji.sato@example.jp"), QStringLiteral("+81 90 1234 5678"),
         QStringLiteral("last week")},
        {QStringLiteral("Lee Min-jun"), QStringLiteral("minjun.lee@example.kr"), QStringLiteral("+82 10 9876 5432"),
         QStringLiteral("in March")},
    };
    QTableWidget table(int(std::size(rows)), int(header.size()));
    if (dark)
        table.setPalette(darkPalette());
    table.setFont(pixelFont(QStringLiteral("Noto Sans"), pixelSize));
    table.setAlternatingRowColors(true);
    table.setHorizontalHeaderLabels(header);
    table.verticalHeader()->hide();
    table.setShowGrid(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    PhotographedText result;
    result.lines << joined(header);
    for (int r = 0; r < int(std::size(rows)); ++r) {
        for (int c = 0; c < int(header.size()); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            if (c == 3)
                item->setForeground(secondary(dark));
            table.setItem(r, c, item);
        }
        result.lines << joined(rows[r]);
    }
    table.resizeColumnsToContents();
    table.resizeRowsToContents();
    for (int c = 0; c < int(header.size()); ++c)
        table.horizontalHeader()->resizeSection(c, table.horizontalHeader()->sectionSize(c) + 12);
    table.selectRow(2);
    int width = table.frameWidth() * 2;
    for (int c = 0; c < int(header.size()); ++c)
        width += table.horizontalHeader()->sectionSize(c);
    int height = table.frameWidth() * 2 + table.horizontalHeader()->sizeHint().height();
    for (int r = 0; r < int(std::size(rows)); ++r)
        height += table.rowHeight(r);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.resize(width, height);
    result.image = photographWidget(shot, table);
    return result;
}

PhotographedText ItemViewShot::selectedListRow(ScreenShot &shot, bool korean, bool dark)
{
    QListWidget list;
    if (dark)
        list.setPalette(darkPalette());
    list.setFont(pixelFont(korean ? QStringLiteral("NanumBarunGothic") : QStringLiteral("Noto Sans"), 14));
    const QStringList places = korean ? QStringList{QStringLiteral("최근 파일"), QStringLiteral("홈 폴더"),
                                                    QStringLiteral("문서"), QStringLiteral("다운로드"),
                                                    QStringLiteral("사진"), QStringLiteral("휴지통")}
                                      : QStringList{QStringLiteral("Recent"), QStringLiteral("Home"),
                                                    QStringLiteral("Documents"), QStringLiteral("Downloads"),
                                                    QStringLiteral("Pictures"), QStringLiteral("Trash")};
    list.addItems(places);
    list.setCurrentRow(2);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(220, list.sizeHintForRow(0) * int(places.size()) + 8);
    PhotographedText result;
    result.lines = places;
    result.image = photographWidget(shot, list);
    return result;
}

PhotographedText ItemViewShot::spreadsheet(ScreenShot &shot)
{
    const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const QStringList rows[] = {
        {QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Unit price"), QStringLiteral("Total")},
        {QStringLiteral("Paper, A4"), QStringLiteral("12"), QStringLiteral("4.50"), QStringLiteral("54.00")},
        {QStringLiteral("Toner cartridge"), QStringLiteral("2"), QStringLiteral("89.90"), QStringLiteral("179.80")},
        {QStringLiteral("Desk lamp"), QStringLiteral("3"), QStringLiteral("24.00"), QStringLiteral("72.00")},
        {QStringLiteral("Total"), QString(), QString(), QStringLiteral("305.80")},
    };
    QTableWidget table(int(std::size(rows)), int(columns.size()));
    table.setFont(pixelFont(QStringLiteral("DejaVu Sans"), 12));
    table.setHorizontalHeaderLabels(columns);
    table.setShowGrid(true);
    PhotographedText result;
    result.lines << columns.join(QLatin1Char(' '));
    for (int r = 0; r < int(std::size(rows)); ++r) {
        QStringList shown{QString::number(r + 1)};
        for (int c = 0; c < int(columns.size()); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            if (r > 0 && c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0 || r + 1 == int(std::size(rows))) {
                QFont bold = table.font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table.setItem(r, c, item);
            if (!rows[r][c].isEmpty())
                shown << rows[r][c];
        }
        result.lines << shown.join(QLatin1Char(' '));
    }
    table.resizeColumnsToContents();
    for (int c = 0; c < int(columns.size()); ++c)
        table.horizontalHeader()->resizeSection(c, table.horizontalHeader()->sectionSize(c) + 16);
    table.setCurrentCell(2, 3);
    int width = table.frameWidth() * 2 + table.verticalHeader()->sizeHint().width();
    for (int c = 0; c < int(columns.size()); ++c)
        width += table.horizontalHeader()->sectionSize(c);
    int height = table.frameWidth() * 2 + table.horizontalHeader()->sizeHint().height();
    for (int r = 0; r < int(std::size(rows)); ++r)
        height += table.rowHeight(r);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.resize(width, height);
    result.image = photographWidget(shot, table);
    return result;
}

} // namespace bench
