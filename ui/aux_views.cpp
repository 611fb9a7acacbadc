#include "ui/aux_views.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "engine/calc_state.h"
#include "engine/host.h"
#include "session/calc_session.h"
#include "ui/face_widget.h"
#include "ui/face_zoom.h"
#include "ui/key_layout.h"
#include "ui/program_view.h"
#include "ui/register_view.h"
#include "ui/vexlo_dlg.h"
#include "ui/view_tiling.h"
#include "ui/visible_stack.h"
#include "ui/window_placement.h"

namespace vexlo {

namespace {

// The views in the order they are reopened at start (the order of the
// "Views Open" bits) and closed at the end.
constexpr unsigned kViewOrder[] = {kViewStack, kViewProgram, kViewRegisters};
// The views in the order they follow the main window.
constexpr unsigned kMoveOrder[] = {kViewProgram, kViewStack, kViewRegisters};

// How long the views wait at start for the main window to reach the screen.
constexpr int kRestorePollMs = 20;
constexpr int kRestorePolls = 50;

bool HasFrame(const QWidget& w) { return !WindowFrameOf(w).isNull(); }

// "Relative Pos" at 100 % and at a zoom (see OffsetAt100).
uint32_t RelativePosAt100(uint32_t relativePos, int zoom) {
    return PackPair(OffsetAt100(LowSigned(relativePos), kFaceWidth, zoom),
                    OffsetAt100(HighSigned(relativePos), kFaceHeight, zoom));
}
uint32_t RelativePosAtZoom(uint32_t relativePos, int zoom) {
    return PackPair(OffsetAtZoom(LowSigned(relativePos), kFaceWidth, zoom),
                    OffsetAtZoom(HighSigned(relativePos), kFaceHeight, zoom));
}

unsigned ViewOf(TiledView view) {
    switch (view) {
        case TiledView::Program: return kViewProgram;
        case TiledView::Registers: return kViewRegisters;
        case TiledView::Stack: break;
    }
    return kViewStack;
}

}  // namespace

// The tiling works on the real windows through this target.
class CAuxViews::CTileTarget final : public ITileTarget {
public:
    CTileTarget(CAuxViews& views, const QMargins& frame) : m_views(views), m_frame(frame) {}

    QRect MainRect() const override { return m_views.m_owner.frameGeometry(); }
    void MoveMain(const QPoint& topLeft) override { m_views.m_owner.MoveMainWindow(topLeft); }
    bool IsOpen(TiledView view) const override { return m_views.View(ViewOf(view)) != nullptr; }
    QRect ViewRect(TiledView view) const override {
        CAuxView* v = m_views.View(ViewOf(view));
        return v ? v->frameGeometry() : QRect();
    }
    void PlaceView(TiledView view, const QRect& outer) override {
        if (CAuxView* v = m_views.View(ViewOf(view))) m_views.PlaceView(*v, outer);
    }
    bool IsCaptionOnScreen(const QRect& outer) const override { return m_views.IsReachable(outer, m_frame); }
    QRect ScreenArea() const override {
        const QScreen* screen = m_views.m_owner.screen();
        return screen ? screen->availableGeometry() : QRect();
    }

private:
    CAuxViews& m_views;
    QMargins m_frame;
};

CAuxViews::CAuxViews(CVexloDlg& owner, CSettingsStore* store) : m_owner(owner), m_store(store) {}

CAuxViews::~CAuxViews() { CloseAll(); }

CVisibleStack* CAuxViews::StackView() const { return m_stack; }
CRegisterView* CAuxViews::RegisterView() const { return m_registers; }
CProgramView* CAuxViews::ProgramView() const { return m_program; }

CAuxView* CAuxViews::View(unsigned view) const {
    switch (view) {
        case kViewStack: return m_stack;
        case kViewRegisters: return m_registers;
        case kViewProgram: return m_program;
        default: return nullptr;
    }
}

unsigned CAuxViews::OpenViews() const {
    unsigned open = 0;
    for (unsigned view : kViewOrder)
        if (View(view)) open |= view;
    return open;
}

CAuxView* CAuxViews::Create(unsigned view) {
    CCalcSession& session = m_owner.Session();
    switch (view) {
        case kViewStack: return m_stack = new CVisibleStack(*this, session.State(), &m_owner);
        case kViewRegisters: return m_registers = new CRegisterView(*this, session.State(), &m_owner);
        case kViewProgram: return m_program = new CProgramView(*this, session, &m_owner);
        default: return nullptr;
    }
}

void CAuxViews::Show(unsigned view) {
    if (View(view)) return;
    CAuxView* v = Create(view);
    if (!v) return;
    RestorePlacement(*v);
    m_openMask |= view;
    // Shown without taking the keyboard from the calculator.
    v->setAttribute(Qt::WA_ShowWithoutActivating);
    v->show();
    v->Refresh(true, true);
    if (m_owner.isVisible()) {
        m_owner.activateWindow();
        if (QWidget* face = m_owner.Face()) face->setFocus();
    }
}

void CAuxViews::RestoreAtStart(uint32_t viewsOpen) {
    m_restoreMask = ViewMaskOfViewsOpen(viewsOpen);
    m_restorePolls = 0;
    if (m_restoreMask != 0) QTimer::singleShot(0, this, &CAuxViews::RestoreWhenShown);
}

void CAuxViews::RestoreWhenShown() {
    // The main window's place is known for sure only once it is on the
    // screen; a view placed earlier would drift by the window frame.
    const QWindow* window = m_owner.windowHandle();
    if (!(window && window->isExposed()) && ++m_restorePolls < kRestorePolls) {
        QTimer::singleShot(kRestorePollMs, this, &CAuxViews::RestoreWhenShown);
        return;
    }
    const unsigned mask = m_restoreMask;
    m_restoreMask = 0;
    for (unsigned view : kViewOrder)
        if (mask & view) Show(view);
}

void CAuxViews::CloseAll() {
    for (unsigned view : kViewOrder) {
        CAuxView* v = View(view);
        if (!v) continue;
        v->close();   // saves the placement
        delete v;
    }
}

void CAuxViews::ViewClosing(CAuxView& view) {
    SavePlacement(view);
    m_openMask &= ~view.ViewBit();
    if (View(view.ViewBit()) == &view) {
        switch (view.ViewBit()) {
            case kViewStack: m_stack = nullptr; break;
            case kViewRegisters: m_registers = nullptr; break;
            case kViewProgram: m_program = nullptr; break;
            default: break;
        }
    }
}

void CAuxViews::Focus(unsigned view) {
    CAuxView* v = View(view);
    if (!v) return;
    if (v->isMinimized()) v->showNormal();
    v->raise();
    v->activateWindow();
    v->FocusTarget()->setFocus(Qt::OtherFocusReason);
}

void CAuxViews::MoveBy(const QPoint& delta) {
    if (delta.isNull()) return;
    for (unsigned view : kMoveOrder)
        if (CAuxView* v = View(view)) v->move(v->pos() + delta);
}

void CAuxViews::FollowZoom(int zoomBefore, const QPoint& clientBefore) {
    const int zoom = m_owner.Zoom().Percent();
    const QPoint client = ClientCorner();
    for (unsigned view : kMoveOrder)
        if (CAuxView* v = View(view)) {
            const QPoint offset = v->pos() - clientBefore;
            v->move(client + QPoint(OffsetAtZoom(OffsetAt100(offset.x(), kFaceWidth, zoomBefore), kFaceWidth, zoom),
                                    OffsetAtZoom(OffsetAt100(offset.y(), kFaceHeight, zoomBefore), kFaceHeight, zoom)));
        }
}

void CAuxViews::Tile() {
    const unsigned open = OpenViews();
    if (open == 0) return;
    QMargins frame;
    for (unsigned view : kViewOrder)
        if (CAuxView* v = View(view)) {
            frame = FrameEstimate(*v);
            break;
        }
    // Moving the main window here must not drag the views along.
    WindowSettings& settings = m_owner.Settings();
    const bool glue = settings.glueViews;
    settings.glueViews = false;
    CTileTarget target(*this, frame);
    TileViews(target);
    settings.glueViews = glue;
}

// ------------------------------------------------------------- placement

QList<QRect> CAuxViews::WorkAreas() const {
    QList<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas.append(screen->availableGeometry());
    return areas;
}

QMargins CAuxViews::FrameEstimate(const CAuxView& view) const {
    // The window system adds the frame once a window is on the screen.
    // Before that, the frame of a window that has one stands in for it.
    if (HasFrame(view)) return WindowFrameOf(view);
    for (unsigned other : kViewOrder)
        if (CAuxView* v = View(other); v && v != &view && HasFrame(*v)) return WindowFrameOf(*v);
    if (!m_owner.Settings().noCaption && HasFrame(m_owner)) return WindowFrameOf(m_owner);
    return {};
}

QPoint CAuxViews::ClientCorner() const {
    return m_owner.Face() ? m_owner.Face()->mapToGlobal(QPoint(0, 0)) : m_owner.geometry().topLeft();
}

bool CAuxViews::IsReachable(const QRect& outer, const QMargins& frame) const {
    const int caption = std::max(frame.top(), m_owner.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return IsCaptionOnScreen(outer, frame.left(), caption, WorkAreas());
}

QRect CAuxViews::DefaultPlace(const CAuxView& view, const QMargins& frame) const {
    const QSize size = view.DefaultSize().grownBy(frame);
    const QRect main = m_owner.frameGeometry();
    const QScreen* screen = m_owner.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    switch (view.ViewBit()) {
        case kViewStack: {
            // Above the calculator, or at the top of the screen.
            const int top = main.top() - kViewGap - size.height();
            return QRect(QPoint(main.left(), top > area.top() ? top : area.top()), size);
        }
        case kViewProgram: {
            // Left of the calculator, or at the screen's left edge.
            const int left = main.left() - kViewGap - size.width();
            return QRect(QPoint(left > area.left() ? left : area.left(), main.top()), size);
        }
        default:
            // Right of the calculator.
            return QRect(QPoint(main.left() + main.width() + kViewGap, main.top()), size);
    }
}

void CAuxViews::RestorePlacement(CAuxView& view) {
    const QMargins frame = FrameEstimate(view);
    // The default size first: the default column widths follow from it.
    view.resize(view.DefaultSize());
    if (QLayout* layout = view.layout()) layout->activate();
    const QList<int> columns = view.DefaultColumnWidths();
    const ColumnWidths defaultColumns =
        columns.size() == 2 ? ColumnWidths{columns[0], columns[1]} : ColumnWidths{};

    std::vector<PlaceRect> areas;
    for (const QRect& area : WorkAreas()) areas.push_back(ToPlaceRect(area));
    const QPoint client = ClientCorner();
    ViewPlacementContext context;
    context.clientLeft = client.x();
    context.clientTop = client.y();
    context.defaultPlace = ToPlaceRect(DefaultPlace(view, frame));
    context.frameWidth = frame.left();
    context.captionHeight = std::max(frame.top(), m_owner.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize minimum = view.minimumSizeHint().grownBy(frame);
    context.minWidth = std::max(1, minimum.width());
    context.minHeight = std::max(1, minimum.height());
    context.workAreas = areas;

    // "Relative Pos" is kept as a place beside the calculator at 100 %.
    const int zoom = m_owner.Zoom().Percent();
    const StoredViewPlacement defaults{RelativePosAt100(DefaultRelativePos(context), zoom),
                                       DefaultDimensions(context),
                                       PackPair(defaultColumns.first, defaultColumns.second)};
    StoredViewPlacement stored = m_store ? ReadViewPlacement(*m_store, view.SettingsKey(), defaults) : defaults;
    stored.relativePos = RelativePosAtZoom(stored.relativePos, zoom);
    const PlaceRect place = ResolveViewPlacement(stored.relativePos, stored.dimensions, context);
    view.move(place.left, place.top);
    view.SetOuterSize(QSize(place.width, place.height), frame);

    if (QTableView* list = view.List()) {
        int widest = 0;
        for (const PlaceRect& area : areas) widest = std::max(widest, area.width);
        const ColumnWidths widths = ResolveColumnWidths(
            stored.columnWidths, defaultColumns, list->horizontalHeader()->minimumSectionSize(), std::max(widest, 1));
        list->setColumnWidth(0, widths.first);
        list->setColumnWidth(1, widths.second);
    }
}

void CAuxViews::SavePlacement(CAuxView& view) {
    if (!m_store) return;
    const QRect outer = view.frameGeometry();
    const QPoint client = ClientCorner();
    StoredViewPlacement values;
    values.relativePos =
        RelativePosAt100(RelativePosOf(ToPlaceRect(outer), client.x(), client.y()), m_owner.Zoom().Percent());
    values.dimensions = DimensionsOf(ToPlaceRect(outer));
    QTableView* list = view.List();
    if (list) values.columnWidths = PackPair(list->columnWidth(0), list->columnWidth(1));
    WriteViewPlacement(*m_store, view.SettingsKey(), values, list != nullptr);
}

void CAuxViews::PlaceView(CAuxView& view, const QRect& outer) {
    view.move(outer.topLeft());
    view.SetOuterSize(outer.size(), FrameEstimate(view));
}

// --------------------------------------------------------------- refresh

void CAuxViews::RequestRefresh(unsigned views, int selectRegister, int selectLine, bool running) {
    (void)running;   // the session paces the requests while a program runs
    views &= m_openMask.load();
    if (views != 0) {
        for (unsigned view : kViewOrder)
            if (CAuxView* v = View(view); v && (views & view)) v->Refresh(false, selectLine >= 0);
    }
    // An instruction that touched a register: the register view selects it.
    if (selectRegister >= 0 && m_registers) m_registers->SelectRegister(selectRegister);
}

void CAuxViews::RefreshAll(bool force) {
    for (unsigned view : kViewOrder)
        if (CAuxView* v = View(view)) v->Refresh(force, true);
}

}  // namespace vexlo
