#include "ui/program_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <string>

#include "engine/host.h"
#include "engine/instruction_table.h"
#include "session/calc_session.h"
#include "storage/program_file.h"
#include "storage/view_placement.h"

namespace vexlo {

namespace {

// The width the line texts are padded to on the clipboard.
constexpr std::size_t kCopyCodeWidth = 20;

int LastLine(const CalcState& s) { return std::clamp(s.m_program.m_lastLine, 0, kMaxLastLine); }

// The instruction of a line: none for line 000.
std::string Mnemonic(const CalcState& s, int line) {
    return line == 0 ? std::string() : std::string(InstructionAt(s.m_program.m_code[static_cast<std::size_t>(line)]).mnemonic);
}

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ProgramCopyText(const CalcState& s) {
    std::string out;
    const int last = LastLine(s);
    for (int n = 0; n <= last; ++n) {
        std::string code = ProgramLineText(s, n);
        if (code.size() < kCopyCodeWidth) code.resize(kCopyCodeWidth, ' ');
        out += code + Mnemonic(s, n) + "\r\n";
    }
    // The instructions write the multiplication and division signs in the
    // calculator's single-byte character set, which is Latin-1.
    return Latin1(out);
}

// ----------------------------------------------------------------- list

void CProgList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Remember the row for "Move IP to Cursor"; the selection stays on
        // the current line.
        m_hitItem = rowAt(event->position().toPoint().y());
        event->accept();
        return;
    }
    CViewList::mousePressEvent(event);
}

void CProgList::contextMenuEvent(QContextMenuEvent* event) {
    QPoint local = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        local = QPoint(5, 5);
        m_hitItem = SelectedRow();
    }
    emit menuRequested(viewport()->mapToGlobal(local));
    event->accept();
}

// ----------------------------------------------------------------- view

CProgramView::CProgramView(CAuxViews& views, CCalcSession& session, QWidget* owner)
    : CAuxView(views, session.State(), kViewProgram, kProgramViewKey, tr("Program View"), owner),
      m_session(session) {
    setObjectName(QStringLiteral("programView"));
    m_list = new CProgList(this);
    m_list->setObjectName(QStringLiteral("programList"));
    m_list->setAccessibleName(tr("Program"));
    m_model = new CTextListModel({tr("Program Code"), tr("Command")},
                                 {Qt::AlignLeft, Qt::AlignLeft}, this);
    m_list->setModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("programMenu"));
    //: IP: the instruction pointer, the program line the calculator is at
    m_moveIp = m_menu->addAction(tr("&Move IP to Cursor"), this, &CProgramView::MoveIpToCursor);
    m_menu->addAction(tr("&Show IP"), this, &CProgramView::ShowIp);
    m_menu->addAction(tr("&Copy Program"), this, &CProgramView::CopyProgram);
    connect(m_list, &CProgList::menuRequested, this, [this](const QPoint& at) {
        UpdateMenuStates();
        m_menu->popup(at);
    });
}

QSize CProgramView::DefaultSize() const {
    // Each column gets half the list; both halves wide enough for the
    // longer heading in the language and the font of the desktop.
    const QHeaderView* header = m_list->horizontalHeader();
    const int heading = std::max(header->sectionSizeHint(0), header->sectionSizeHint(1));
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int around = margins.left() + margins.right() + 2 * m_list->frameWidth() +
                       m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    return SideViewSize(std::max(300, 2 * heading + around));
}

QList<int> CProgramView::DefaultColumnWidths() const {
    const int w = std::max(1, m_list->ColumnsWidth() / 2);
    return {w, w};
}

CProgramView::Shown CProgramView::Current() const {
    Shown now;
    now.lastLine = LastLine(m_state);
    now.returnPending = m_state.m_program.m_line == 0 && m_state.m_program.m_returnDepth > 0;
    std::copy_n(m_state.m_program.m_code.begin(), now.lastLine + 1, now.codes.begin());
    return now;
}

void CProgramView::RefreshProgramRows() {
    std::vector<std::array<QString, 2>> rows;
    int line = 0;
    {
        std::lock_guard lock(m_state.m_lock);
        m_shown = Current();
        for (int n = 0; n <= m_shown.lastLine; ++n)
            rows.push_back({Latin1(ProgramLineText(m_state, n)), Latin1(Mnemonic(m_state, n))});
        line = m_state.m_program.m_line;
    }
    ++m_rowBuilds;
    m_model->SetRows(std::move(rows));
    SelectProgramRow(line);
}

void CProgramView::SelectProgramRow(int n) {
    m_shownLine = n;
    m_list->SelectRow(n);
}

void CProgramView::Refresh(bool force, bool selectLine) {
    bool rebuild = force;
    int line = 0;
    {
        std::lock_guard lock(m_state.m_lock);
        rebuild = rebuild || Current() != m_shown;
        line = m_state.m_program.m_line;
    }
    if (rebuild)
        RefreshProgramRows();
    else if (selectLine || line != m_shownLine)
        SelectProgramRow(line);
}

void CProgramView::UpdateMenuStates() {
    std::lock_guard lock(m_state.m_lock);
    m_moveIp->setEnabled(m_list->HitItem() >= 0 && m_state.m_on && !m_state.m_program.m_running);
}

void CProgramView::MoveIpToCursor() {
    const int n = m_list->HitItem();
    if (n < 0 || n >= kProgramLines) return;
    // The calculator may have been switched off or started a run since the
    // menu opened; a line beyond the last one is not gone to. The view
    // follows the pointer when the session tells it.
    m_session.Post([n](CCalcSession& turn) {
        turn.Locked([n](CalcState& s) {
            if (s.m_on && !s.m_program.m_running && s.GotoLine(n)) s.RefreshViews(kViewProgram, -1, n);
        });
    });
    // Done at once when the calculator was free: the row shows it now.
    if (m_session.Read([](const CalcState& s) { return s.m_program.m_line; }) == n) SelectProgramRow(n);
}

void CProgramView::ShowIp() {
    int line = 0;
    {
        std::lock_guard lock(m_state.m_lock);
        line = m_state.m_program.m_line;
    }
    SelectProgramRow(line);
}

void CProgramView::CopyProgram() {
    QString text;
    {
        std::lock_guard lock(m_state.m_lock);
        text = ProgramCopyText(m_state);
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace vexlo
