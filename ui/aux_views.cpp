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
// The order they find room on a zoom: the views beside the calculator take
// the screen's sides before the one above it looks for room between them.
constexpr unsigned kSettleOrder[] = {kViewProgram, kViewRegisters, kViewStack};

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
    if (m_owner.Zoom().Percent() > kZoomMinPercent) SettleOnceFramed(kRestorePolls);
}

void CAuxViews::SettleOnceFramed(int pollsLeft) {
    // The views that find no room beside the zoomed calculator share the
    // room there is as a zoom shares it, the side views first. Their real
    // sizes are known once the window system has framed them (when there
    // is one: a main window without a frame has none to wait for).
    bool unframed = false;
    for (unsigned view : kViewOrder)
        if (CAuxView* v = View(view); v && !v->IsFramed()) unframed = true;
    if (unframed && pollsLeft > 0 && !WindowFrameOf(m_owner).isNull()) {
        QTimer::singleShot(kRestorePollMs, this, [this, pollsLeft] { SettleOnceFramed(pollsLeft - 1); });
        return;
    }
    FollowZoom(m_owner.Zoom().Percent(), ClientCorner());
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
    m_waiting.erase(view.ViewBit());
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
        if (CAuxView* v = View(view)) {
            // A view waiting for room keeps waiting where it is dragged to.
            auto waiting = m_waiting.find(view);
            const bool stillWaiting = waiting != m_waiting.end() && waiting->second.placedAt == v->pos();
            v->move(v->pos() + delta);
            if (stillWaiting) waiting->second.placedAt = v->pos();
        }
}

void CAuxViews::FollowZoom(int zoomBefore, const QPoint& clientBefore) {
    const int zoom = m_owner.Zoom().Percent();
    const QPoint client = ClientCorner();
    QList<QRect> placed;
    for (unsigned view : kSettleOrder)
        if (CAuxView* v = View(view)) {
            // Each time from the place the view wants, so that a view the
            // screen had no room for comes back when the calculator shrinks.
            const uint32_t wants = RelativePos100(*v, clientBefore, zoomBefore);
            const uint32_t atZoom = RelativePosAtZoom(wants, zoom);
            const QMargins frame = FrameEstimate(*v);
            const QRect wanted(client + QPoint(LowSigned(atZoom), HighSigned(atZoom)), v->OuterRect(frame).size());
            const QRect place = Settle(*v, wanted, frame, &placed);
            v->MoveOuter(place.topLeft());
            placed.append(place);
            m_waiting[view] = Waiting{place.topLeft(), wants};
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
    // The tiled places are the ones the views want from now on.
    m_waiting.clear();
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
    switch (view.ViewBit()) {
        case kViewStack: return QRect(QPoint(main.left(), main.top() - kViewGap - size.height()), size);   // above
        case kViewProgram: return QRect(QPoint(main.left() - kViewGap - size.width(), main.top()), size);  // left
        default: return QRect(QPoint(main.left() + main.width() + kViewGap, main.top()), size);             // right
    }
}

QRect CAuxViews::Settle(const CAuxView& view, const QRect& wanted, const QMargins& frame,
                        const QList<QRect>* others) const {
    if (IsWhollyOnScreen(wanted, WorkAreas())) return wanted;
    // At 100 % a place the user can take by its title bar is his to keep.
    if (m_owner.Zoom().Percent() <= kZoomMinPercent && IsReachable(wanted, frame)) return wanted;
    ViewSurroundings around;
    const QScreen* screen = m_owner.screen();
    around.area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), wanted.size());
    around.main = m_owner.frameGeometry();
    // The title bar, the menu and the display: the view must not hide them.
    const int displayBottom = ClientCorner().y() + ZoomedLength(kDisplayAreaHeight, m_owner.Zoom().Percent());
    around.display = QRect(around.main.topLeft(), QPoint(around.main.right(), displayBottom - 1));
    if (others) {
        around.others = *others;
    } else {
        for (unsigned other : kViewOrder)
            if (CAuxView* v = View(other); v && v != &view && v->isVisible())
                around.others.append(v->OuterRect(FrameEstimate(*v)));
    }
    around.gap = kViewGap;
    return PlaceViewClear(wanted, around);
}

uint32_t CAuxViews::RelativePos100(const CAuxView& view, const QPoint& client, int zoom) const {
    auto waiting = m_waiting.find(view.ViewBit());
    if (waiting != m_waiting.end() && waiting->second.placedAt == view.pos()) return waiting->second.relativePos100;
    return RelativePosAt100(RelativePosOf(ToPlaceRect(view.frameGeometry()), client.x(), client.y()), zoom);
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
    // The default place beside the calculator is what a view without a
    // stored place wants; where the screen has no room for it, it goes
    // where Settle finds room.
    const QRect beside = DefaultPlace(view, frame);
    ViewPlacementContext context;
    context.clientLeft = client.x();
    context.clientTop = client.y();
    context.defaultPlace = ToPlaceRect(beside);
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
    const uint32_t wants = stored.relativePos;
    stored.relativePos = RelativePosAtZoom(stored.relativePos, zoom);
    const PlaceRect resolved = ResolveViewPlacement(stored.relativePos, stored.dimensions, context);
    // A stored place nobody can use gives way to the default place; where
    // that has no room either, Settle finds some.
    const QPoint storedPoint = client + QPoint(LowSigned(stored.relativePos), HighSigned(stored.relativePos));
    QRect wanted = ToQRect(resolved);
    if (wanted.topLeft() != storedPoint) wanted.moveTopLeft(beside.topLeft());
    const QRect place = Settle(view, wanted, frame);
    view.MoveOuter(place.topLeft());
    view.SetOuterSize(place.size(), frame);
    // Zoomed, the place stored is beside the calculator at 100 %: the view
    // goes back there when the calculator shrinks.
    if (zoom > kZoomMinPercent) m_waiting[view.ViewBit()] = Waiting{place.topLeft(), wants};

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
    values.relativePos = RelativePos100(view, client, m_owner.Zoom().Percent());
    values.dimensions = DimensionsOf(ToPlaceRect(outer));
    QTableView* list = view.List();
    if (list) values.columnWidths = PackPair(list->columnWidth(0), list->columnWidth(1));
    WriteViewPlacement(*m_store, view.SettingsKey(), values, list != nullptr);
}

void CAuxViews::PlaceView(CAuxView& view, const QRect& outer) {
    view.MoveOuter(outer.topLeft());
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
