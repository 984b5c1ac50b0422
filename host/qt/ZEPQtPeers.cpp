/*
 * Mirrors the toolkit's dialog model in Qt. Each ZEPDialog in an attached tree, and each dialog of
 * the newer framework, gets a Qt widget, its peer, kept in one table under the model's address. As
 * the installed dialog observer, the layer hears of creations, which schedule a refresh on the
 * event loop, and of destructions, which drop peers at once. Refresh walks each live root through
 * Sync, which creates missing peers and copies model state into them with signals blocked, then
 * runs SyncWindow for each registered window. A user's action goes the other way: Act checks that
 * the model still lives, calls the driver, runs idle time, refreshes and tells the listener.
 */
#include "ZEPQtPeers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// The Qt shape of a model widget: KindOf picks it, and Create and Update switch on it.
enum class Kind {
  Frame,
  Section,
  TitledFrame,
  Window,
  Dialog,
  MessageBox,
  VidDialog,
  Check,
  Radio,
  Push,
  Label,
  Combo,
  Spinner,
  Editor,
  Slider,
  IconBox,
  Padlock,
  Other
};

QString Q(const std::string& iText) { return QString::fromStdString(iText); }
QString Q(const ZEPUnicodeString& iText) { return QString::fromStdString(iText.str()); }

// A frame whose title one of its children shows (a lock-aware control's frame) draws none.
bool TitleShownByChild(const ZEPDialog& iFrame) {
  for (const ZEPDialog* child : iFrame.GetChildren())
    if (child->GetTitle() == iFrame.GetTitle()) return true;
  return false;
}

// The checks run in this order and the first match wins, so a class is never classified by a test
// further down. A frame gets a group box only when it has a title and no child carries that same
// title.
Kind KindOf(ZEPDialog* w) {
  if (ZEPSysDynamicCast<ZEPVidFraMessageBox>(w)) return Kind::MessageBox;
  if (ZEPSysDynamicCast<ZEPDlgDialog>(w)) return Kind::Dialog;
  if (ZEPSysDynamicCast<ZEPDlgWindow>(w)) return Kind::Window;
  if (ZEPSysDynamicCast<ZEPDlgToolsOptionsFrame>(w)) return Kind::Section;
  // An application combo's frame names the combo, which shows no title of its own.
  if (ZEPSysDynamicCast<ZEPNumberedCombo>(w) || ZEPSysDynamicCast<ZEPComboColor>(w))
    return Kind::Frame;
  if (ZEPSysDynamicCast<ZEPDlgFrame>(w))
    return w->GetTitle().IsEmpty() || TitleShownByChild(*w) ? Kind::Frame : Kind::TitledFrame;
  if (ZEPSysDynamicCast<ZEPDlgLock>(w)) return Kind::Padlock;
  if (ZEPSysDynamicCast<ZEPDlgCheckButton>(w)) return Kind::Check;
  if (ZEPSysDynamicCast<ZEPDlgRadioButton>(w)) return Kind::Radio;
  if (ZEPSysDynamicCast<ZEPDlgPushButton>(w)) return Kind::Push;
  if (ZEPSysDynamicCast<ZEPDlgLabel>(w)) return Kind::Label;
  if (ZEPSysDynamicCast<ZEPDlgCombo>(w)) return Kind::Combo;
  if (ZEPSysDynamicCast<ZEPDlgSpinner>(w)) return Kind::Spinner;
  if (ZEPSysDynamicCast<ZEPDlgEditor>(w)) return Kind::Editor;
  if (ZEPSysDynamicCast<ZEPDlgSlider>(w)) return Kind::Slider;
  if (ZEPSysDynamicCast<ZEPDlgIconBox>(w)) return Kind::IconBox;
  return Kind::Other;
}

// ---- drawn icons: padlocks and the entries of line type, weight, symbol and colour combos ------
enum class Family { Plain, Dashed, Weight, Symbol, Colour };

// The pixmap starts transparent, so whatever the drawing leaves untouched shows the combo's own
// background.
QPixmap Canvas(int iWidth, int iHeight) {
  QPixmap pixmap(iWidth, iHeight);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QIcon DrawEntryIcon(Family iFamily, int iNumber, const std::string& iLine);

// Drawn once per entry: every line type combo shows the same seven pictures.
QIcon EntryIcon(Family iFamily, int iNumber, const std::string& iLine) {
  // Plain entries have no picture and skip the cache. Each family, number and line text is drawn
  // once and kept for the process. A colour line that ColorOfLine cannot read caches its null icon
  // too.
  if (iFamily == Family::Plain) return QIcon();
  static std::map<std::tuple<Family, int, std::string>, QIcon> drawn;
  auto [it, added] = drawn.try_emplace({iFamily, iNumber, iLine});
  if (added) it->second = DrawEntryIcon(iFamily, iNumber, iLine);
  return it->second;
}

QIcon DrawEntryIcon(Family iFamily, int iNumber, const std::string& iLine) {
  // Colour swatches are square; line pictures are wide enough for a line from x 2 to x 38.
  QPixmap pixmap = Canvas(iFamily == Family::Colour ? 16 : 40, 16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt::black);
  switch (iFamily) {
  case Family::Dashed: {
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                           Qt::DashDotLine, Qt::DashDotDotLine, Qt::DashLine,
                                           Qt::DotLine};
    // Entries cycle through seven styles: entry 1 is solid, entry 6 dashed, entry 7 dotted, and
    // entry 8 would be solid again. From entry 6 on, the pen is 2.0 wide instead of 1.2.
    pen.setStyle(kStyles[(iNumber - 1 + 7) % 7]);
    pen.setWidthF(iNumber > 5 ? 2.0 : 1.2);
    p.setPen(pen);
    p.drawLine(2, 8, 38, 8);
    break;
  }
  case Family::Weight:
    // The width grows by half a unit per entry: entry 1 is 1.1 wide and entry 4 is 2.6. Flat caps
    // keep every line the same length.
    pen.setWidthF(0.6 + 0.5 * iNumber);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(2, 8, 38, 8);
    break;
  case Family::Symbol: {
    pen.setWidthF(1.3);
    p.setPen(pen);
    // A 12 by 12 box centred on x 19, the column that the plus sign's vertical stroke uses.
    const QRectF box(13, 2, 12, 12);
    // Six shapes repeat in order: entries 1 and 7 are a cross, entries 2 and 8 a plus, and so on.
    switch ((iNumber - 1 + 12) % 6) {
    case 0:
      p.drawLine(box.topLeft(), box.bottomRight()), p.drawLine(box.topRight(), box.bottomLeft());
      break;
    case 1:
      p.drawLine(QPointF(19, 2), QPointF(19, 14)), p.drawLine(QPointF(13, 8), QPointF(25, 8));
      break;
    case 2:
      p.drawEllipse(box);
      break;
    case 3:
      p.drawRect(box);
      break;
    case 4:
      p.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(25, 14), QPointF(13, 14)}));
      break;
    default:
      p.setBrush(Qt::black), p.drawEllipse(box.adjusted(3, 3, -3, -3));
      break;
    }
    // Entries from 7 on repeat the first six shapes and add a ring around them to tell them apart.
    if (iNumber > 6) p.drawEllipse(box.adjusted(-1, -1, 1, 1));
    break;
  }
  case Family::Colour: {
    unsigned int rgb[3] = {0, 0, 0};
    // A line without a readable colour gets no swatch; SetLines then falls back to a standard icon
    // if the line names one.
    if (!ZEPComboColor::ColorOfLine(iLine, rgb)) return QIcon();
    p.setPen(QPen(Qt::darkGray));
    p.setBrush(QColor(int(rgb[0]), int(rgb[1]), int(rgb[2])));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    break;
  }
  case Family::Plain:
    break;
  }
  return QIcon(pixmap);
}

QPixmap PadlockPixmap(bool iLocked) {
  QPixmap pixmap = Canvas(14, 16);
  if (!iLocked) return pixmap; // an open padlock draws nothing: the control reads as usual
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 90, 20), 1.6));
  // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half circle that
  // forms the shackle.
  p.drawArc(QRectF(3, 1.5, 8, 9), 0, 180 * 16);
  p.drawLine(QPointF(3, 6), QPointF(3, 8)), p.drawLine(QPointF(11, 6), QPointF(11, 8));
  p.setPen(QPen(QColor(120, 90, 20), 1));
  p.setBrush(QColor(230, 180, 40));
  p.drawRoundedRect(QRectF(1.5, 7.5, 11, 7.5), 1.5, 1.5);
  return pixmap;
}

// The standard buttons of a message box, as the framework's flags.
struct BoxButton {
  int flag;
  QMessageBox::StandardButton button;
};
// GetStandardButtons returns a set of these flags. Each set bit adds its Qt button, in this
// table's order, and a click is mapped back to the flag that Answer receives.
const BoxButton kBoxButtons[] = {{32, QMessageBox::Ok},    {64, QMessageBox::Cancel},
                                 {2, QMessageBox::Yes},    {4, QMessageBox::No},
                                 {8, QMessageBox::Abort},  {16, QMessageBox::Retry},
                                 {128, QMessageBox::Close}};

// ---- Qt widgets that hand the window's own actions to the model ---------------------------------
class PeerDialog : public QDialog {
public:
  using QDialog::QDialog;
  std::function<void()> onClose; // the window's close button and Escape
protected:
  void closeEvent(QCloseEvent* iEvent) override {
    iEvent->ignore(); // the model decides whether the window goes
    if (onClose) onClose();
  }
  // Escape reaches reject, which would otherwise hide the dialog on Qt's side. Here it only tells
  // the model, as the close button does.
  void reject() override {
    if (onClose) onClose();
  }
};

class PeerCombo : public QComboBox {
public:
  using QComboBox::QComboBox;
  std::function<void(bool)> onList; // the list opens (true) or closes
  // The model hears that the list opens before Qt shows it, and that it closes after Qt hides it.
  void showPopup() override {
    if (onList) onList(true);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (onList) onList(false);
  }
};

// Shows numbers as the model's control does (its precision, no made-up zeros), its unit beside.
class PeerSpin : public QDoubleSpinBox {
public:
  using QDoubleSpinBox::QDoubleSpinBox;
  const ZEPDlgControl* control = nullptr; // cleared when the model goes
protected:
  // The model's text carries its unit, which the suffix already shows, so the unit and one space
  // are cut off the end. With symbol "mm", "12.5 mm" (7 characters) becomes "12.5". A text no
  // longer than the unit plus one character is kept whole. Without a model, Qt formats the value
  // itself.
  QString textFromValue(double iShown) const override {
    if (!control) return QDoubleSpinBox::textFromValue(iShown);
    std::string text = control->FormatValue(control->FromDisplay(iShown));
    const std::string symbol = control->UnitSymbol();
    if (!symbol.empty() && text.size() > symbol.size() + 1)
      text.resize(text.size() - symbol.size() - 1);
    return Q(text);
  }
};

} // namespace

// ---- the layer ----------------------------------------------------------------------------------
struct ZEPQtPeers::Impl {
  // One Qt peer, for either a toolkit model or a newer window. serial is the object's serial at
  // creation, and every callback checks liveness with it.
  struct Peer {
    ZEPDialog* model = nullptr;        // a toolkit widget, or
    ZEPVidFraWindow* window = nullptr; // a newer framework window
    std::uint64_t serial = 0;
    Kind kind = Kind::Other;
    // Becomes null when Qt deletes the widget, for instance together with its parent.
    QPointer<QWidget> widget;
    QGridLayout* grid = nullptr;    // where the children's peers go
    // What the combo shows now; SetLines rebuilds the combo only when the model's lines differ.
    std::vector<std::string> lines; // a combo's lines as shown
    // Whether ShowWindow last showed the window, so repeated refreshes do not show and raise it
    // again.
    bool windowShown = false;
  };
  // A tree attached through Attach. Refresh syncs it while its model lives and its Qt parent
  // exists.
  struct Root {
    ZEPDialog* model;
    std::uint64_t serial;
    QPointer<QWidget> parent;
  };

  ZEPQtPeers& self;
  QObject context; // every connection ends with the layer
  // Keyed by address, so toolkit widgets and newer windows share one table.
  std::unordered_map<const void*, Peer> peers;
  std::vector<Root> roots;
  // The top-level window of the first attached parent. Nested dialogs, message boxes and newer
  // dialogs become windows over it.
  QPointer<QWidget> windowParent;
  std::function<void(ZEPDialog*)> listener;
  std::function<void(ZEPDialog*, const std::string&)> textEntry;
  bool refreshPending = false;

  explicit Impl(ZEPQtPeers& iSelf) : self(iSelf) {}

  // Many creations in a row cost one refresh, run once the event loop turns. A direct Refresh in
  // between clears the flag, so the queued call then does nothing.
  void Schedule() {
    if (refreshPending) return;
    refreshPending = true;
    QTimer::singleShot(0, &context, [this] {
      if (refreshPending) Refresh();
    });
  }

  void Refresh() {
    refreshPending = false;
    // A root whose model is gone, or whose parent widget Qt has deleted, is skipped but not
    // removed; WidgetDestroyed removes it.
    for (std::size_t i = 0; i < roots.size(); ++i) {
      Root& r = roots[i];
      if (!ZEPCommand::IsLive(r.model, r.serial) || !r.parent) continue;
      Sync(r.model, nullptr, r.parent);
    }
    // Newer windows belong to no toolkit tree, so they are synced from the registry.
    for (ZEPVidFraWindow* w : ZEPVidFraWindow::Windows())
      SyncWindow(w);
  }

  // Hands a user action to the driver, then idle time, a refresh and the application.
  template <class F> void Act(ZEPDialog* iModel, std::uint64_t iSerial, F&& iAction) {
    // Hiding the peer of a widget being destroyed makes Qt close its popups, which is no user's
    // action: the pages it would notify are already being taken down.
    if (forgetting) return;
    // For a model that is already gone, the peers are only brought up to date; the action does not
    // run and the listener is not told.
    if (!ZEPCommand::IsLive(iModel, iSerial)) return Refresh();
    iAction();
    // Idle time runs after the action, so delayed destructions happen before the refresh reads the
    // models.
    ZEPDlgDriver::Idle();
    Refresh();
    // The listener gets null when the action destroyed the model it came from.
    if (listener) listener(ZEPCommand::IsLive(iModel, iSerial) ? iModel : nullptr);
  }

  // ---- creation ----
  void Place(const ZEPDialog& iModel, Kind iKind, QWidget* iWidget, Peer* iParent) {
    // A parent without a grid, such as a control, has nowhere to put children: their peers are
    // made but not laid out.
    if (!iParent || !iParent->grid) return;
    const ZEPDialog::Cell& c = iModel.GetGridConstraints();
    // Sections fill their column, so that a page's sections line up; the rest keeps its size.
    const Qt::Alignment align =
        iKind == Kind::Section ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter;
    // A span of zero or less takes one cell.
    iParent->grid->addWidget(iWidget, c.row, c.column, std::max<int>(1, c.height),
                             std::max<int>(1, c.width), align);
  }

  // Tight grids, used for frames and windows, have no margins, so nested frames do not indent;
  // group boxes keep Qt's margins.
  QGridLayout* Grid(QWidget* iOn, bool iTight) {
    auto* grid = new QGridLayout(iOn);
    if (iTight) grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(iTight ? 4 : 6);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return grid;
  }

  Peer& Create(ZEPDialog* w, Peer* iParent, QWidget* iRootParent) {
    // operator[] inserts the entry. References into the unordered map stay valid as other peers
    // are added during recursion.
    Peer& p = peers[w];
    p.model = w;
    p.serial = w->GetSerial();
    p.kind = KindOf(w);
    // Children go into the widget that carries the parent's grid. For a dialog peer, that is its
    // content widget, not the dialog itself.
    QWidget* qparent =
        iParent ? (iParent->grid ? iParent->grid->parentWidget() : iParent->widget.data())
                : iRootParent;
    const bool isRoot = !iParent;
    const std::uint64_t serial = p.serial;
    switch (p.kind) {
    case Kind::Dialog:
    case Kind::Window:
      // A dialog or window inside a tree becomes a Qt window of its own and returns before any
      // placement; it is parented to windowParent when there is one. A root dialog or window falls
      // through and is embedded like a frame.
      if (!isRoot) {
        auto* dialog = new PeerDialog(windowParent ? windowParent.data() : qparent, Qt::Dialog);
        dialog->setWindowTitle(Q(w->GetTitle()));
        auto* outer = new QVBoxLayout(dialog);
        auto* content = new QWidget(dialog);
        p.grid = Grid(content, true);
        outer->addWidget(content);
        const bool isDialog = p.kind == Kind::Dialog;
        // Each callback captures the model's address and serial, so Act ignores an action that
        // arrives after the model is gone.
        dialog->onClose = [this, w, serial] { Act(w, serial, [w] { ZEPDlgDriver::Close(w); }); };
        if (isDialog) {
          auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
          QObject::connect(buttons, &QDialogButtonBox::rejected, &context, [this, w, serial] {
            Act(w, serial, [w] { ZEPDlgDriver::CloseDialog(w); });
          });
          outer->addWidget(buttons);
        }
        p.widget = dialog;
        return p;
      }
      [[fallthrough]];
    case Kind::Frame:
    case Kind::Other: {
      auto* frame = new QWidget(qparent);
      p.grid = Grid(frame, true);
      p.widget = frame;
      break;
    }
    case Kind::Section:
    case Kind::TitledFrame: {
      auto* box = new QGroupBox(Q(w->GetTitle()), qparent);
      p.grid = Grid(box, false);
      p.widget = box;
      break;
    }
    case Kind::MessageBox: {
      // A message box is a window of its own, so it returns before the placement below whether it
      // is a root or not.
      auto* box = new QMessageBox(windowParent ? windowParent.data() : qparent);
      auto* model = ZEPSysDynamicCast<ZEPVidFraMessageBox>(w);
      box->setStandardButtons(QMessageBox::NoButton);
      for (const BoxButton& b : kBoxButtons)
        if (model->GetStandardButtons() & b.flag) box->addButton(b.button);
      QObject::connect(box, &QMessageBox::buttonClicked, &context,
                       [this, w, serial, box](QAbstractButton* iButton) {
                         // The clicked button is found in the table, and Answer gets that entry's
                         // flag.
                         const QMessageBox::StandardButton pressed = box->standardButton(iButton);
                         for (const BoxButton& b : kBoxButtons)
                           if (b.button == pressed)
                             Act(w, serial, [w, &b] {
                               ZEPSysDynamicCast<ZEPVidFraMessageBox>(w)->Answer(b.flag);
                             });
                       });
      p.widget = box;
      return p;
    }
    case Kind::Check: {
      auto* check = new QCheckBox(qparent);
      QObject::connect(check, &QCheckBox::clicked, &context,
                       [this, w, serial] { Act(w, serial, [w] { ZEPDlgDriver::Click(w); }); });
      p.widget = check;
      break;
    }
    case Kind::Radio: {
      auto* radio = new QRadioButton(qparent);
      radio->setAutoExclusive(false); // the model's group decides which is on
      QObject::connect(radio, &QRadioButton::clicked, &context,
                       [this, w, serial] { Act(w, serial, [w] { ZEPDlgDriver::Click(w); }); });
      p.widget = radio;
      break;
    }
    case Kind::Push: {
      auto* push = new QPushButton(qparent);
      QObject::connect(push, &QPushButton::clicked, &context,
                       [this, w, serial] { Act(w, serial, [w] { ZEPDlgDriver::Click(w); }); });
      p.widget = push;
      break;
    }
    case Kind::Label:
      p.widget = new QLabel(qparent);
      break;
    case Kind::Padlock: {
      auto* label = new QLabel(qparent);
      label->setFixedSize(14, 16);
      p.widget = label;
      break;
    }
    case Kind::Combo:
    case Kind::IconBox: {
      auto* combo = new PeerCombo(qparent);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      // Only a combo tells the model that its list opened or closed; an icon box reports only
      // selections.
      if (p.kind == Kind::Combo)
        combo->onList = [this, w, serial](bool iOpen) {
          Act(w, serial,
              [w, iOpen] { iOpen ? ZEPDlgDriver::DropDown(w) : ZEPDlgDriver::CloseUp(w); });
        };
      // activated fires on the user's choice only, not when Update sets the current index.
      QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), &context,
                       [this, w, serial](int iIndex) {
                         Act(w, serial, [w, iIndex] { ZEPDlgDriver::Select(w, iIndex); });
                       });
      p.widget = combo;
      break;
    }
    case Kind::Spinner: {
      auto* spin = new PeerSpin(qparent);
      spin->control = ZEPSysDynamicCast<ZEPDlgControl>(w);
      // The C locale makes the point the decimal separator whatever the system's locale.
      spin->setLocale(QLocale::c());
      spin->setKeyboardTracking(false); // a value is entered with Enter, Tab or the arrows
      // Nine decimals keep the value from being rounded before FromDisplay; textFromValue decides
      // what is shown.
      spin->setDecimals(9);
      spin->setMinimumWidth(110);
      QObject::connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), &context,
                       [this, w, serial](double iShown) {
                         Act(w, serial, [w, iShown] {
                           ZEPDlgDriver::Enter(
                               w, ZEPSysDynamicCast<ZEPDlgControl>(w)->FromDisplay(iShown));
                         });
                       });
      p.widget = spin;
      break;
    }
    case Kind::Editor: {
      auto* edit = new QLineEdit(qparent);
      edit->setMinimumWidth(240); // a folder or a ratio reads whole
      QObject::connect(edit, &QLineEdit::editingFinished, &context, [this, w, serial, edit] {
        // editingFinished also fires when focus leaves, so text equal to the model's is not
        // entered again.
        if (!ZEPCommand::IsLive(w, serial)) return;
        const std::string text = edit->text().toStdString();
        if (text == ZEPSysDynamicCast<ZEPDlgEditor>(w)->GetText().str()) return; // nothing typed
        // When textEntry is set, it receives the text in place of the driver.
        Act(w, serial, [this, w, text] {
          if (textEntry)
            textEntry(w, text);
          else
            ZEPDlgDriver::EnterText(w, ZEPUnicodeString(text));
        });
      });
      p.widget = edit;
      break;
    }
    case Kind::Slider: {
      auto* slider = new QSlider(Qt::Horizontal, qparent);
      // Without tracking, the value is reported when the handle is released, not while it moves.
      slider->setTracking(false);
      slider->setRange(0, 1000);
      slider->setMinimumWidth(160);
      QObject::connect(slider, &QSlider::valueChanged, &context, [this, w, serial](int iValue) {
        Act(w, serial, [w, iValue] {
          auto* model = ZEPSysDynamicCast<ZEPDlgSlider>(w);
          // Positions 0 to 1000 map linearly onto the model's range: with min 10 and max 50,
          // position 250 enters 10 + 40 × 0.25 = 20.
          ZEPDlgDriver::Enter(w, model->GetMin() +
                                     (model->GetMax() - model->GetMin()) * iValue / 1000.0);
        });
      });
      p.widget = slider;
      break;
    }
    case Kind::VidDialog:
      break;
    }
    if (isRoot) {
      // Roots stack in one vertical layout of their parent, made at the first attach and reused
      // afterwards.
      auto* layout = qobject_cast<QVBoxLayout*>(iRootParent->layout());
      if (!layout) layout = new QVBoxLayout(iRootParent);
      layout->addWidget(p.widget, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
      Place(*w, p.kind, p.widget, iParent);
    }
    // A colour combo offers any colour beside its named ones.
    if (auto* colour = ZEPSysDynamicCast<ZEPComboColor>(w); colour && p.grid) {
      auto* more = new QToolButton(p.widget);
      more->setText(QStringLiteral("…"));
      more->setToolTip(QObject::tr("Other colour…"));
      QObject::connect(more, &QToolButton::clicked, &context, [this, w, serial, more] {
        unsigned int rgb[3] = {0, 0, 0};
        ZEPSysDynamicCast<ZEPComboColor>(w)->GetSelectedColor(&rgb[0], &rgb[1], &rgb[2]);
        // The picker opens on the current colour and runs modally. A cancelled picker returns an
        // invalid colour, and nothing is entered.
        const QColor picked =
            QColorDialog::getColor(QColor(int(rgb[0]), int(rgb[1]), int(rgb[2])), more);
        if (!picked.isValid()) return;
        Act(w, serial, [w, picked] {
          ZEPDlgDriver::SelectColor(w, unsigned(picked.red()), unsigned(picked.green()),
                                    unsigned(picked.blue()));
        });
      });
      p.grid->addWidget(more, 0, 1);
    }
    return p;
  }

  // ---- state ----
  static std::string LockTextOver(const ZEPDialog* w, bool& oLocked) {
    oLocked = false;
    // Walks from the widget up through its parents; the first governing lock that is locked
    // supplies the text.
    for (; w; w = w->GetParentDialog())
      if (const ZEPDlgLock* lock = w->GetGoverningLock(); lock && lock->IsLocked()) {
        oLocked = true;
        return lock->GetLockText();
      }
    return std::string();
  }

  static QString HelpOf(const ZEPDialog& w) {
    // Long help wins over help, and help over short help.
    for (const ZEPUnicodeString* text : {&w.GetLongHelp(), &w.GetHelp(), &w.GetShortHelp()})
      if (!text->IsEmpty()) return Q(*text);
    return QString();
  }

  // A padlock's text is who locked it, or, from the application's store, the whole sentence
  // ("Locked by NAME in FILE"), which is shown as it is.
  static QString LockedTip(const std::string& iText) {
    if (iText.empty()) return QObject::tr("Locked by an administrator");
    // A prefix test: rfind from position 0 can only match at the start.
    if (iText.rfind("Locked by ", 0) == 0) return Q(iText);
    return QObject::tr("Locked by %1").arg(Q(iText));
  }

  static Family FamilyOf(const ZEPDialog* iCombo) {
    // The drawing family comes from the class of the frame that holds the combo.
    const ZEPDialog* frame = iCombo->GetParentDialog();
    if (!frame) return Family::Plain;
    auto* f = const_cast<ZEPDialog*>(frame);
    if (ZEPSysDynamicCast<ZEPComboDashed>(f)) return Family::Dashed;
    if (ZEPSysDynamicCast<ZEPComboWeight>(f)) return Family::Weight;
    if (ZEPSysDynamicCast<ZEPComboSymbol>(f)) return Family::Symbol;
    if (ZEPSysDynamicCast<ZEPComboColor>(f)) return Family::Colour;
    return Family::Plain;
  }

  void SetLines(Peer& p, QComboBox* combo, std::vector<std::string>&& iLines,
                const std::vector<std::string>& iIcons, Family iFamily) {
    // Unchanged lines leave the combo alone, so a refresh does not disturb its current item or an
    // open list.
    if (iLines == p.lines) return;
    combo->clear();
    for (std::size_t i = 0; i < iLines.size(); ++i) {
      QIcon icon = EntryIcon(iFamily, int(i) + 1, iLines[i]);
      // Where no picture is drawn but the line names an icon, a standard icon is shown, and the
      // name becomes the entry's tooltip.
      if (icon.isNull() && !iIcons[i].empty())
        icon = combo->style()->standardIcon(QStyle::SP_DriveNetIcon);
      combo->addItem(icon, Q(iLines[i]));
      if (!iIcons[i].empty()) combo->setItemData(int(i), Q(iIcons[i]), Qt::ToolTipRole);
    }
    p.lines = std::move(iLines);
  }

  void Update(Peer& p) {
    ZEPDialog* w = p.model;
    QWidget* q = p.widget;
    if (!q) return;
    // Signals are blocked while the peer is set from the model, so setChecked, setValue and
    // setCurrentIndex do not come back through Act as user actions.
    const QSignalBlocker block(q);
    const bool hidden = w->GetVisibility() == ZEPDlgHide;
    const bool top = q->isWindow();
    // A padlock stays enabled whatever the model's sensitivity.
    q->setEnabled(w->GetSensitivity() != ZEPDlgDisable || p.kind == Kind::Padlock);
    bool locked = false;
    const std::string lockText = LockTextOver(w, locked);
    QString tip = HelpOf(*w);
    // Frames and sections do not show the lock; the controls under them do, with the lock text
    // before any help.
    if (locked && p.kind != Kind::Frame && p.kind != Kind::Section)
      tip = tip.isEmpty() ? LockedTip(lockText) : LockedTip(lockText) + "\n" + tip;
    const QString title = Q(w->GetTitle());
    switch (p.kind) {
    case Kind::Check: {
      auto* check = static_cast<QCheckBox*>(q);
      check->setText(title);
      check->setChecked(ZEPSysDynamicCast<ZEPDlgCheckButton>(w)->GetState() == ZEPDlgChecked);
      break;
    }
    case Kind::Radio: {
      auto* radio = static_cast<QRadioButton*>(q);
      radio->setText(title);
      radio->setChecked(ZEPSysDynamicCast<ZEPDlgRadioButton>(w)->GetState() == ZEPDlgChecked);
      break;
    }
    case Kind::Push:
      static_cast<QPushButton*>(q)->setText(title.isEmpty() ? QStringLiteral("…") : title);
      break;
    case Kind::Label:
      static_cast<QLabel*>(q)->setText(title);
      break;
    case Kind::Padlock: {
      auto* lock = ZEPSysDynamicCast<ZEPDlgLock>(w);
      auto* label = static_cast<QLabel*>(q);
      // The property caches the drawn state, 1 for locked and 2 for open. An unset property reads
      // 0, so the first update always draws.
      if (label->property("zepLocked").toInt() != (lock->IsLocked() ? 1 : 2)) {
        label->setPixmap(PadlockPixmap(lock->IsLocked()));
        label->setProperty("zepLocked", lock->IsLocked() ? 1 : 2);
      }
      // A padlock's tip is only its lock text, replacing any help.
      tip = lock->IsLocked() ? LockedTip(lock->GetLockText()) : QString();
      label->setAccessibleName(lock->IsLocked() ? tip : QObject::tr("Not locked"));
      break;
    }
    case Kind::Combo: {
      auto* model = ZEPSysDynamicCast<ZEPDlgCombo>(w);
      auto* combo = static_cast<QComboBox*>(q);
      std::vector<std::string> lines, icons;
      for (int i = 0; i < model->GetLineCount(); ++i) {
        ZEPUnicodeString text;
        ZEPString icon;
        model->GetLine(text, i);
        model->GetLineIconName(icon, i);
        lines.push_back(text.str());
        icons.push_back(icon);
      }
      SetLines(p, combo, std::move(lines), icons, FamilyOf(w));
      combo->setCurrentIndex(model->GetSelect());
      break;
    }
    case Kind::IconBox: {
      auto* model = ZEPSysDynamicCast<ZEPDlgIconBox>(w);
      auto* combo = static_cast<QComboBox*>(q);
      std::vector<std::string> lines;
      for (int i = 0; i < model->GetIconCount(); ++i)
        lines.push_back(model->GetIconNameAt(i));
      SetLines(p, combo, std::move(lines), std::vector<std::string>(lines.size()), Family::Plain);
      combo->setCurrentIndex(model->GetSelect());
      break;
    }
    case Kind::Spinner: {
      auto* model = ZEPSysDynamicCast<ZEPDlgSpinner>(w);
      auto* spin = static_cast<PeerSpin*>(q);
      // Without limits, the range is ±1e12 with a step of 1.
      double lo = -1e12, hi = 1e12, step = 1;
      if (model->HasLimits()) {
        double min = 0, max = 0, internalStep = 0;
        model->GetMinMaxStep(min, max, internalStep);
        lo = model->ToDisplay(min), hi = model->ToDisplay(max);
        // The step is a difference of displayed values, so an offset in ToDisplay cancels out:
        // with a display of 10x + 5, an internal step of 1 gives 15 − 5 = 10.
        step = model->ToDisplay(internalStep) - model->ToDisplay(0);
      }
      // A value outside the limits (a page that has not set one yet) shows as it is.
      const double shown = model->ToDisplay(model->GetValue());
      // The range is widened to include the shown value, so setValue does not clamp it.
      spin->setRange(std::min({lo, hi, shown}), std::max({lo, hi, shown}));
      // A zero, negative or non-finite step falls back to 1.
      spin->setSingleStep(step > 0 && std::isfinite(step) ? step : 1);
      const std::string symbol = model->UnitSymbol();
      spin->setSuffix(symbol.empty() ? QString() : " " + Q(symbol));
      spin->setValue(shown);
      break;
    }
    case Kind::Editor: {
      auto* edit = static_cast<QLineEdit*>(q);
      const QString text = Q(ZEPSysDynamicCast<ZEPDlgEditor>(w)->GetText());
      if (edit->text() != text) edit->setText(text);
      break;
    }
    case Kind::Slider: {
      auto* model = ZEPSysDynamicCast<ZEPDlgSlider>(w);
      // This inverts the slider's callback: with min 10, max 50 and value 20, the handle goes to
      // 250. An empty or inverted range puts it at 0.
      const float span = model->GetMax() - model->GetMin();
      static_cast<QSlider*>(q)->setValue(
          span > 0 ? int(std::lround((model->GetCurrentValue() - model->GetMin()) / span * 1000))
                   : 0);
      break;
    }
    case Kind::Section:
    case Kind::TitledFrame:
      static_cast<QGroupBox*>(q)->setTitle(title);
      break;
    case Kind::MessageBox: {
      auto* model = ZEPSysDynamicCast<ZEPVidFraMessageBox>(w);
      auto* box = static_cast<QMessageBox*>(q);
      box->setWindowTitle(title);
      box->setText(Q(model->GetInformativeText()));
      static const QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                 QMessageBox::Question, QMessageBox::Warning,
                                                 QMessageBox::Critical};
      const int icon = model->GetActionIcon();
      // Icon numbers outside 0 to 4 show no icon.
      box->setIcon(icon >= 0 && icon < 5 ? kIcons[icon] : QMessageBox::NoIcon);
      box->setWindowModality(model->IsModal() ? Qt::WindowModal : Qt::NonModal);
      // Message boxes follow IsOnScreen rather than visibility, and they skip the tooltip and
      // hiding at the end.
      ShowWindow(p, model->IsOnScreen());
      return;
    }
    case Kind::Dialog:
    case Kind::Window:
      // Only a dialog that became its own window is shown or hidden as one; an embedded root
      // dialog goes on like a frame.
      if (top) {
        q->setWindowTitle(title);
        ShowWindow(p, !hidden);
        return;
      }
      break;
    case Kind::Frame:
    case Kind::Other:
    case Kind::VidDialog:
      break;
    }
    if (!title.isEmpty()) q->setAccessibleName(title);
    q->setToolTip(tip);
    // Top-level windows are shown or hidden only through ShowWindow.
    if (!top) q->setHidden(hidden);
  }

  void ShowWindow(Peer& p, bool iShown) {
    // Acting only on a change keeps each refresh from raising the window over others.
    if (iShown == p.windowShown) return;
    p.windowShown = iShown;
    if (!iShown) return p.widget->hide();
    // adjustSize fits the window to its content before it appears.
    p.widget->adjustSize();
    p.widget->show();
    p.widget->raise();
  }

  void Sync(ZEPDialog* w, Peer* iParent, QWidget* iRootParent) {
    auto it = peers.find(w);
    // A widget seen for the first time gets its peer here; its children then sync into that peer's
    // grid.
    Peer& p = it != peers.end() ? it->second : Create(w, iParent, iRootParent);
    Update(p);
    for (ZEPDialog* child : w->GetChildren())
      Sync(child, &p, nullptr);
  }

  // ---- newer framework dialogs ----
  void SyncWindow(ZEPVidFraWindow* w) {
    // Only dialogs get a peer; other newer windows are left out.
    auto* dialog = ZEPSysDynamicCast<ZEPVidFraDialog>(w);
    if (!dialog) return;
    auto it = peers.find(w);
    if (it == peers.end()) {
      Peer& p = peers[w];
      p.window = w;
      p.serial = w->GetSerial();
      p.kind = Kind::VidDialog;
      auto* q = new PeerDialog(windowParent, Qt::Dialog);
      auto* layout = new QVBoxLayout(q);
      auto* text = new QLabel(q);
      text->setObjectName("text");
      layout->addWidget(text);
      auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
      layout->addWidget(buttons);
      const std::uint64_t serial = p.serial;
      // These buttons call the driver directly rather than through Act. The dialog's liveness is
      // checked with IsAlive and its serial, and the listener gets null because there is no
      // toolkit model.
      auto act = [this, dialog, serial](bool (*iAction)(ZEPVidFraDialog*)) {
        if (!ZEPVidWidget::IsAlive(dialog, serial)) return;
        iAction(dialog);
        ZEPDlgDriver::Idle();
        Refresh();
        if (listener) listener(nullptr);
      };
      // OK accepts, Cancel cancels, and the close button or Escape rejects.
      QObject::connect(buttons, &QDialogButtonBox::accepted, &context,
                       [act] { act(&ZEPDlgDriver::Accept); });
      QObject::connect(buttons, &QDialogButtonBox::rejected, &context,
                       [act] { act(&ZEPDlgDriver::Cancel); });
      q->onClose = [act] { act(&ZEPDlgDriver::Reject); };
      p.widget = q;
      it = peers.find(w);
    }
    Peer& p = it->second;
    // Qt may have deleted the peer, for instance together with windowParent; it is not rebuilt.
    if (!p.widget) return;
    // The label shows the name, the legend's context and each custom list on a line of its own.
    QString text = Q(dialog->GetName());
    if (auto* legend = ZEPSysDynamicCast<ZEPDbsLegendTableLayoutVID>(dialog))
      text += "\n" + QObject::tr("Layout of the legend tables of %1").arg(Q(legend->GetContext()));
    if (auto* panel = ZEPSysDynamicCast<ZEPDbsManageCustomListVID>(dialog->GetApplicativeWidget()))
      for (const std::string& list : panel->GetLists())
        text += "\n• " + Q(list);
    p.widget->setWindowTitle(Q(dialog->GetName()));
    p.widget->findChild<QLabel*>("text")->setText(text);
    // The window is hidden once the dialog is hidden or flagged for destruction, before the
    // registry drops it.
    ShowWindow(p, dialog->IsVisible() && !dialog->IsDestructionRequested());
  }

  void Forget(const void* iModel) {
    auto it = peers.find(iModel);
    if (it == peers.end()) return;
    if (QWidget* q = it->second.widget) {
      // Cleared first, so the spin box stops reading a model that is going away.
      if (auto* spin = dynamic_cast<PeerSpin*>(q)) spin->control = nullptr;
      // Hiding can make Qt close popups and emit signals; while the counter is raised, Act ignores
      // them.
      ++forgetting;
      q->hide();
      q->setEnabled(false);
      --forgetting;
      // Deleted later, because this can run inside one of the widget's own signals. The Qt widgets
      // of child peers go with it.
      q->deleteLater();
    }
    peers.erase(it);
  }
  int forgetting = 0; // peers being hidden as their widgets go: what Qt does meanwhile is not acted on
};

// Installing itself makes the toolkit report each widget and window that is created or destroyed.
ZEPQtPeers::ZEPQtPeers() : _p(std::make_unique<Impl>(*this)) { ZEPDlgObserver::Install(this); }

ZEPQtPeers::~ZEPQtPeers() {
  // Uninstalls only if no other observer has replaced it.
  if (ZEPDlgObserver::Installed() == this) ZEPDlgObserver::Install(nullptr);
}

QWidget* ZEPQtPeers::Attach(ZEPDialog* iRoot, QWidget* iParent) {
  if (!iRoot || !iParent) return nullptr;
  // Only the first attach sets windowParent.
  if (!_p->windowParent) _p->windowParent = iParent->window();
  _p->roots.push_back({iRoot, iRoot->GetSerial(), iParent});
  // Attaching builds the peers at once instead of waiting for a scheduled refresh.
  _p->Sync(iRoot, nullptr, iParent);
  return PeerOf(iRoot);
}

void ZEPQtPeers::Refresh() { _p->Refresh(); }

QWidget* ZEPQtPeers::PeerOf(const ZEPDialog* iWidget) const {
  auto it = _p->peers.find(iWidget);
  return it == _p->peers.end() ? nullptr : it->second.widget.data();
}

QWidget* ZEPQtPeers::PeerOf(const ZEPVidFraWindow* iWindow) const {
  auto it = _p->peers.find(iWindow);
  return it == _p->peers.end() ? nullptr : it->second.widget.data();
}

ZEPDialog* ZEPQtPeers::ModelOf(const QWidget* iPeer) const {
  // A linear search; the peer of a newer window has no model, so it gives null.
  for (const auto& [key, peer] : _p->peers)
    if (peer.widget == iPeer) return peer.model;
  return nullptr;
}

int ZEPQtPeers::PeerCount() const { return static_cast<int>(_p->peers.size()); }

void ZEPQtPeers::SetActionListener(std::function<void(ZEPDialog*)> iListener) {
  _p->listener = std::move(iListener);
}

void ZEPQtPeers::SetTextEntry(std::function<void(ZEPDialog*, const std::string&)> iEntry) {
  _p->textEntry = std::move(iEntry);
}

// Creation only schedules a refresh, so widgets reported one by one are built together later.
void ZEPQtPeers::WidgetCreated(ZEPDialog&) { _p->Schedule(); }

void ZEPQtPeers::WidgetDestroyed(ZEPDialog& iWidget) {
  // The peer goes at once, and any root attached for this widget is dropped so Refresh no longer
  // visits it.
  _p->Forget(&iWidget);
  auto& roots = _p->roots;
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [&](const Impl::Root& r) { return r.model == &iWidget; }),
              roots.end());
}

// This is reported from the window's base constructor, before its derived part exists, so the
// later refresh builds the peer.
void ZEPQtPeers::WindowCreated(ZEPVidFraWindow&) { _p->Schedule(); }

void ZEPQtPeers::WindowDestroyed(ZEPVidFraWindow& iWindow) { _p->Forget(&iWindow); }
