/*
 * Provides a toolkit of commands and dialog widgets that keep their state in memory. Each command
 * is entered into a table of slots when it is built; its serial, made of the slot index and a use
 * count, lets callbacks, fathers and senders check that a command still lives before touching it.
 * A notification runs the callbacks subscribed on its sender and then on each father in turn.
 * Widgets form a tree: each registers with its parent, takes its title and help texts from the
 * message catalogs of its ancestors, and deletes its children when it is destroyed. A process-wide
 * mode, from ZEP_HOST_STRICT and the ZEPDlgSetup setters, decides whether setters send
 * notifications, whether closed padlocks force widgets disabled, and whether options frames and
 * inner combos are built.
 */
#include "ZEPDialog.h"
#include "ZEPDlgObserver.h"
#include "ZEPHostExtensions.h"
#include "ZEPSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

ZEP_IMPLEMENT_CLASS(ZEPNotification, ZEPBaseUnknown)
ZEP_IMPLEMENT_CLASS(ZEPDlgComboDropNotification, ZEPNotification)
ZEP_IMPLEMENT_CLASS(ZEPDlgComboCloseUpNotification, ZEPNotification)
ZEP_IMPLEMENT_CLASS(ZEPCommand, ZEPBaseUnknown)
ZEP_IMPLEMENT_CLASS(ZEPDialog, ZEPCommand)
ZEP_IMPLEMENT_CLASS(ZEPDlgFrame, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgToolsOptionsFrame, ZEPDlgFrame)
ZEP_IMPLEMENT_CLASS(ZEPDlgContainer, ZEPDlgFrame)
ZEP_IMPLEMENT_CLASS(ZEPDlgWindow, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgDialog, ZEPDlgWindow)
ZEP_IMPLEMENT_CLASS(ZEPDlgCheckButton, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgRadioButton, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgPushButton, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgLabel, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgCombo, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPNumberedCombo, ZEPDlgFrame)
ZEP_IMPLEMENT_CLASS(ZEPComboDashed, ZEPNumberedCombo)
ZEP_IMPLEMENT_CLASS(ZEPComboWeight, ZEPNumberedCombo)
ZEP_IMPLEMENT_CLASS(ZEPComboSymbol, ZEPNumberedCombo)
ZEP_IMPLEMENT_CLASS(ZEPComboColor, ZEPDlgFrame)
ZEP_IMPLEMENT_CLASS(ZEPDlgControl, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgSpinner, ZEPDlgControl)
ZEP_IMPLEMENT_CLASS(ZEPDlgEditor, ZEPDlgControl)
ZEP_IMPLEMENT_CLASS(ZEPDlgSlider, ZEPDialog)
ZEP_IMPLEMENT_CLASS(ZEPDlgIconBox, ZEPDialog)

// ---- how forgiving the toolkit is --------------------------------------------------------------
namespace {
// The switches are process-wide, in one static, so that they can be changed at any time and put
// back by Reset.
struct Mode {
  bool strict = false;
  bool optionsFramesMissing = false;
  bool combosWithoutInner = false;
};
// Any non-empty value other than "0" turns strict mode on. For example "1" or "yes" is strict,
// while unset, empty or "0" is not.
bool StrictFromEnvironment() {
  const char* value = std::getenv("ZEP_HOST_STRICT");
  return value && *value && std::string(value) != "0";
}
// The function-local static is initialised on first use, so the environment is read once, until
// Reset reads it again.
Mode& CurrentMode() {
  static Mode mode{StrictFromEnvironment(), false, false};
  return mode;
}
} // namespace

void ZEPDlgSetup::SetStrict(bool iStrict) { CurrentMode().strict = iStrict; }
bool ZEPDlgSetup::IsStrict() { return CurrentMode().strict; }
void ZEPDlgSetup::SetOptionsFramesMissing(bool iMissing) { CurrentMode().optionsFramesMissing = iMissing; }
bool ZEPDlgSetup::OptionsFramesMissing() { return CurrentMode().optionsFramesMissing; }
void ZEPDlgSetup::SetApplicationCombosWithoutInnerCombo(bool iWithout) { CurrentMode().combosWithoutInner = iWithout; }
bool ZEPDlgSetup::ApplicationCombosWithoutInnerCombo() { return CurrentMode().combosWithoutInner; }
// Reset reads the environment again and turns the other two switches off.
void ZEPDlgSetup::Reset() { CurrentMode() = Mode{StrictFromEnvironment(), false, false}; }

// ---- commands -------------------------------------------------------------------------------
namespace {
// Live commands: a slot each, reused once its command has gone. A serial is the slot's index in
// its low half and the slot's use count in its high half, so that it is never given twice: a
// callback never reaches a destroyed command, even when a new one has taken its address.
struct Slot {
  const ZEPCommand* command = nullptr;
  std::uint64_t serial = 0;
};
// slots only ever grows. free holds the indices of slots whose command has gone, reused last-freed
// first. live counts the commands that exist now.
struct Slots {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;
  int live = 0;
};
Slots& Live() {
  static Slots live;
  return live;
}
// Takes a freed slot if there is one, otherwise appends a slot, then bumps the slot's use count in
// the high 32 bits. Example: slot 3 used for the first time gets (0+1)<<32 | 3; after its command
// leaves, the next command there gets (1+1)<<32 | 3.
std::uint64_t Enter(const ZEPCommand* iCommand) {
  Slots& s = Live();
  std::uint32_t index;
  if (s.free.empty()) {
    index = static_cast<std::uint32_t>(s.slots.size());
    s.slots.emplace_back();
  } else {
    index = s.free.back();
    s.free.pop_back();
  }
  Slot& slot = s.slots[index];
  slot.command = iCommand;
  slot.serial = ((slot.serial >> 32) + 1) << 32 | index;
  ++s.live;
  return slot.serial;
}
// Only the command pointer is cleared. The serial stays in the slot, so its next user continues
// the use count instead of repeating an old serial.
void Leave(std::uint64_t iSerial) {
  Slots& s = Live();
  const auto index = static_cast<std::uint32_t>(iSerial);
  s.slots[index].command = nullptr;
  s.free.push_back(index);
  --s.live;
}
// Both the pointer and the full serial must match. A new command at the same address in a reused
// slot has a higher use count and fails the test, and a null pointer always fails.
inline bool IsAlive(const ZEPCommand* iCommand, std::uint64_t iSerial) {
  const Slots& s = Live();
  const auto index = static_cast<std::uint32_t>(iSerial);
  return iCommand && index < s.slots.size() && s.slots[index].command == iCommand &&
         s.slots[index].serial == iSerial;
}
} // namespace

// The serial is taken in the member initialiser, so the command is live before any constructor
// body, including derived ones, runs.
ZEPCommand::ZEPCommand() : _serial(Enter(this)) {}

bool ZEPCommand::IsLive(const ZEPCommand* iCommand, std::uint64_t iSerial) {
  return IsAlive(iCommand, iSerial);
}

int ZEPCommand::LiveCount() { return Live().live; }

// The command leaves its slot first, so its own callbacks and checks already see it as gone. Then,
// from each sender that still lives, it removes its subscriptions, unless that sender is inside
// RunCallbacks. In that case only a flag is set, and the running guard drops the entries once the
// outermost run ends.
ZEPCommand::~ZEPCommand() {
  Leave(_serial);
  for (const Sender& s : _senders) {
    if (!IsAlive(s.sender, s.serial)) continue;
    // While the sender runs its callbacks its list stays as it is; it drops this one after.
    if (s.sender->_running > 0) {
      s.sender->_subscribersGone = true;
      continue;
    }
    auto& subs = s.sender->_subscriptions;
    subs.erase(std::remove_if(subs.begin(), subs.end(),
                              [this](const Subscription& x) { return x.subscriber == this; }),
               subs.end());
  }
}

// Returns null once the father has been destroyed, even when another command now lives at the same
// address.
ZEPCommand* ZEPCommand::GetFather() const {
  return _pFather && IsAlive(_pFather, _fatherSerial) ? _pFather : nullptr;
}

// The walk starts at the proposed father. If this command is found on the way up, the call is
// ignored and the old father stays. A null father clears the link.
void ZEPCommand::SetFather(ZEPCommand* iFather) {
  // A father chain that comes back here would send notifications round for ever.
  for (ZEPCommand* c = iFather; c; c = c->GetFather())
    if (c == this) return;
  _pFather = iFather;
  _fatherSerial = iFather ? iFather->_serial : 0;
}

// The callable goes into a shared_ptr, so that RunCallbacks can hold its own reference while it
// runs, and it is stored with an empty Method. A null sender or notification, or an empty
// callback, is ignored.
void ZEPCommand::AddCallback(ZEPCommand* iSender, ZEPNotification* iNotif, Callback iCallback, void* iData) {
  if (!iSender || !iNotif || !iCallback) return;
  Subscribe(iSender, iNotif, Method(), std::make_shared<const Callback>(std::move(iCallback)), iData);
}

// The subscription is recorded twice: on the sender's list, with this subscriber's serial, and on
// this command's _senders list, with the sender's serial, so that the destructor can find it.
// Nothing checks for duplicates: subscribing twice runs the callback twice.
void ZEPCommand::Subscribe(ZEPCommand* iSender, ZEPNotification* iNotif, const Method& iMethod,
                           std::shared_ptr<const Callback> iCallback, void* iData) {
  if (!iSender || !iNotif) return;
  iSender->_subscriptions.push_back({iNotif, this, _serial, iMethod, std::move(iCallback), iData});
  _senders.push_back({iSender, iSender->_serial});
}

// end points at the link that owns each node, so a missing kind is appended in place at the end of
// the list. There is one notification per kind, created on first request and owned by this
// command.
ZEPNotification* ZEPCommand::OwnNotification(const char* iKind) {
  std::unique_ptr<ZEPNotification>* end = &_notifications;
  for (; *end; end = &(*end)->_next)
    if (std::strcmp((*end)->GetKind().c_str(), iKind) == 0) return end->get();
  *end = std::make_unique<ZEPNotification>(this, iKind);
  return end->get();
}

// The pointers come back in creation order and remain owned by the command.
std::vector<ZEPNotification*> ZEPCommand::GetNotifications() const {
  std::vector<ZEPNotification*> out;
  for (ZEPNotification* n = _notifications.get(); n; n = n->_next.get()) out.push_back(n);
  return out;
}

// Removes every subscription whose subscriber no longer lives, and clears the flag that asked for
// it.
void ZEPCommand::DropGoneSubscribers() {
  _subscribersGone = false;
  _subscriptions.erase(std::remove_if(_subscriptions.begin(), _subscriptions.end(),
                                      [](const Subscription& x) { return !IsAlive(x.subscriber, x.subscriberSerial); }),
                       _subscriptions.end());
}

void ZEPCommand::RunCallbacks(ZEPNotification* iNotif, ZEPCommand* iSender) {
  // The callbacks registered when the notification comes run, in order; those a callback adds
  // wait for the next one, those whose subscriber has gone in between are skipped. A callback
  // may destroy this command: then nothing of it is touched after.
  struct Running {
    // The guard's destructor runs on every return, including the early return after this command
    // has been destroyed. In that case it touches nothing. Otherwise it leaves the run, and when
    // the outermost run ends with subscribers gone meanwhile, it drops them.
    ZEPCommand* command;
    std::uint64_t serial;
    ~Running() {
      if (!IsAlive(command, serial)) return;
      if (--command->_running == 0 && command->_subscribersGone) command->DropGoneSubscribers();
    }
  } running{this, _serial};
  ++_running;
  // The count is taken before the loop, so subscriptions that callbacks add lie beyond it and wait
  // for the next notification.
  const std::size_t count = _subscriptions.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Subscription& s = _subscriptions[i];
    if (s.notif != iNotif || !IsAlive(s.subscriber, s.subscriberSerial)) continue;
    // Copies of what the call needs: the list may grow while the callback runs.
    void* const data = s.data;
    if (s.method.call) {
      const Method method = s.method;
      // After a call, the vector may have reallocated, so nothing of s is read again until the
      // next index.
      method.call(method, iSender, iNotif, data);
    } else {
      const std::shared_ptr<const Callback> callback = s.callback;
      (*callback)(iSender, iNotif, data);
    }
    // A callback destroyed this command: stop, touching neither its list nor its counters.
    if (!IsAlive(running.command, running.serial)) return;
  }
}

// Callbacks run on this command first and then on each live father up the chain. In strict mode
// every callback sees this command as the sender; otherwise each link passes itself. A null
// notification is ignored.
void ZEPCommand::SendNotification(ZEPNotification* iNotif) {
  if (!iNotif) return;
  const bool strict = ZEPDlgSetup::IsStrict();
  // Collect the chain first: a callback may destroy part of it. Chains are short: a buffer on
  // the stack holds them, a vector the longer ones.
  struct Link {
    ZEPCommand* command;
    std::uint64_t serial;
  };
  constexpr std::size_t kShort = 32;
  Link shortChain[kShort];
  std::vector<Link> longChain;
  std::size_t length = 0;
  for (ZEPCommand* c = this; c; c = c->GetFather()) {
    // When the 33rd link arrives, the 32 links on the stack are copied into the vector, and from
    // then on links are appended there. For example, a chain of 40 ends with all 40 in longChain.
    if (length == kShort) longChain.assign(shortChain, shortChain + kShort);
    if (length >= kShort) longChain.push_back({c, c->_serial});
    else shortChain[length] = {c, c->_serial};
    ++length;
  }
  // chain[0] is always this command, with the serial it had when sending began.
  const Link* chain = length > kShort ? longChain.data() : shortChain;
  // The notification dies with its sender: its kind is kept for the strict toolkit's report.
  const std::string kind = strict ? iNotif->GetKind() : std::string();
  for (std::size_t i = 0; i < length; ++i) {
    if (IsAlive(chain[i].command, chain[i].serial) && !chain[i].command->_subscriptions.empty())
      chain[i].command->RunCallbacks(iNotif, strict ? this : chain[i].command);
    // A real toolkit goes on using the sender after each callback: its end inside one is a
    // use after free there, whatever this stand-in survives.
    if (strict && !IsAlive(this, chain[0].serial)) {
      std::fprintf(stderr, "ZEPHost strict: a command was destroyed inside the callback of its own \"%s\" "
                           "notification (use after free in a real toolkit)\n", kind.c_str());
      std::abort();
    }
  }
}

// Runs only this command's own subscribers, with iApparentSender as the sender they see, without
// going up the father chain.
void ZEPCommand::DeliverAs(ZEPNotification* iNotif, ZEPCommand* iApparentSender) {
  if (iNotif) RunCallbacks(iNotif, iApparentSender);
}

// ---- widgets --------------------------------------------------------------------------------
namespace {
// Holds the widgets waiting for RunDelayedDestructions. A widget's destructor removes it from the
// queue, so the queue never holds a destroyed widget.
std::vector<ZEPDialog*>& DelayedQueue() {
  static std::vector<ZEPDialog*> queue;
  return queue;
}
} // namespace

// The widget joins its parent's children before loading its texts, because that load looks only at
// ancestors. The observer is told last, so it sees the texts already in place.
ZEPDialog::ZEPDialog(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : _pParent(iParent), _name(std::move(iName)), _style(iStyle) {
  if (_pParent) {
    // Room for a few at once: most frames hold two or three widgets (a padlock and its control).
    std::vector<ZEPDialog*>& siblings = _pParent->_children;
    if (siblings.capacity() == 0) siblings.reserve(4);
    siblings.push_back(this);
  }
  LoadCatalogTexts();
  if (ZEPDlgObserver* observer = ZEPDlgObserver::Installed()) observer->WidgetCreated(*this);
}

// The order is: tell the observer while the widget is still whole, leave the delayed queue,
// destroy the children, detach from the governing padlock, and finally leave the parent's list.
ZEPDialog::~ZEPDialog() {
  if (ZEPDlgObserver* observer = ZEPDlgObserver::Installed()) observer->WidgetDestroyed(*this);
  auto& q = DelayedQueue();
  if (!q.empty()) q.erase(std::remove(q.begin(), q.end(), this), q.end());
  // Children first, last created first; each detaches itself from this list.
  while (!_children.empty()) delete _children.back();
  if (_pGoverningLock) _pGoverningLock->RemoveAssociatedDialog(this);
  if (_pParent) {
    // Usually the last child: a parent destroys its children from the last.
    auto& siblings = _pParent->_children;
    if (!siblings.empty() && siblings.back() == this) siblings.pop_back();
    else siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// With no resource file by default, a class that does not override this has an empty catalog
// chain.
ZEPString ZEPDialog::GetResourceFilename(int) const { return ZEPString(); }

// The catalogs of a class's GetResourceFilename chain are looked up once per class, and each
// widget keeps those of its class at hand: widgets look into their ancestors' at each new child.
inline const std::vector<const ZEPMsgCatalog::Loaded*>& ZEPDialog::CatalogChain(unsigned iGeneration) const {
  // typeid(*this) gives the class currently being constructed, so a widget passes through several
  // types while it is built. The cache is used only when both the type and the catalog generation
  // match.
  const std::type_info& type = typeid(*this);
  if (_chainType == &type && _chainGeneration == iGeneration) return *_chain;
  return LookUpCatalogChain(type, iGeneration);
}

// Each class's chain is built once per catalog generation and kept in a map keyed by its
// type_info. A direct-mapped table of 64 recent entries spares most map look-ups. Its slot is
// (address >> 4) % 64, so descriptions 16 bytes apart land in neighbouring slots.
const std::vector<const ZEPMsgCatalog::Loaded*>& ZEPDialog::LookUpCatalogChain(const std::type_info& iType,
                                                                                unsigned iGeneration) const {
  using Chain = std::vector<const ZEPMsgCatalog::Loaded*>;
  static std::unordered_map<const std::type_info*, Chain> chains;
  // The classes met last, by the place of their description: a widget under construction is of
  // a few classes in turn, and every lock-aware control goes through the same ones.
  struct Recent {
    const std::type_info* type = nullptr;
    const Chain* chain = nullptr;
  };
  static Recent recent[64];
  // The static starts at the first generation seen. Any later change of generation empties both
  // the map and the recent table.
  static unsigned chainsGeneration = iGeneration;
  if (chainsGeneration != iGeneration) {
    chains.clear(); // the catalogs were forgotten
    for (Recent& r : recent) r = Recent();
    chainsGeneration = iGeneration;
  }
  Recent& r = recent[(reinterpret_cast<std::uintptr_t>(&iType) >> 4) % (sizeof recent / sizeof recent[0])];
  if (r.type != &iType) {
    // Only a newly added entry is filled, by asking GetResourceFilename for indices 0 to 15 until
    // a name comes back empty. A collision in the recent table therefore costs a map look-up, not
    // a rebuild.
    auto [it, added] = chains.try_emplace(&iType);
    if (added)
      for (int i = 0; i < 16; ++i) {
        const ZEPString name = GetResourceFilename(i);
        if (name.empty()) break;
        it->second.push_back(&ZEPMsgCatalog::Get(name));
      }
    r.type = &iType;
    // References to unordered_map elements survive later inserts and rehashes, so the stored chain
    // pointers stay valid until the map is cleared.
    r.chain = &it->second;
  }
  _chainType = &iType;
  _chain = r.chain;
  _chainGeneration = iGeneration;
  return *r.chain;
}

// A new widget takes the title and help texts of its name from the catalogs of its
// ancestors, nearest ancestor and most derived catalog first: one look-up of its name in each.
void ZEPDialog::LoadCatalogTexts() {
  // Text index k of a catalog entry goes into the field at kTexts[k].
  static ZEPUnicodeString ZEPDialog::*const kTexts[ZEPMsgCatalog::WidgetTextCount] = {
      &ZEPDialog::_title, &ZEPDialog::_help, &ZEPDialog::_shortHelp, &ZEPDialog::_longHelp};
  int missing = ZEPMsgCatalog::WidgetTextCount;
  bool found[ZEPMsgCatalog::WidgetTextCount] = {};
  bool hashed = false;
  std::size_t hash = 0;
  const unsigned generation = ZEPMsgCatalog::Generation();
  // The walk runs from the nearest ancestor outward and stops once all texts are found. The
  // widget's own catalogs are not consulted, and a widget with no parent keeps its texts as they
  // were.
  for (const ZEPDialog* a = _pParent; a && missing > 0; a = a->_pParent)
    for (const ZEPMsgCatalog::Loaded* catalog : a->CatalogChain(generation)) {
      // The name is hashed once, and only if some ancestor has a catalog at all.
      if (!hashed) hash = ZEPMsgCatalog::WidgetHash(_name), hashed = true;
      const ZEPUnicodeString* const* texts = ZEPMsgCatalog::FindWidgetTexts(*catalog, _name, hash);
      for (int k = 0; texts && k < ZEPMsgCatalog::WidgetTextCount; ++k)
        if (!found[k] && texts[k]) {
          this->*kTexts[k] = *texts[k];
          found[k] = true;
          --missing;
        }
    }
}

// Only records the cell. Nothing here lays widgets out.
void ZEPDialog::SetGridConstraints(short iRow, short iColumn, short iWidth, short iHeight,
                                   unsigned int iJustification) {
  _cell.set = true;
  _cell.row = iRow;
  _cell.column = iColumn;
  _cell.width = iWidth;
  _cell.height = iHeight;
  _cell.justification = iJustification;
}

void ZEPDialog::SetGridColumnResizable(int, int) {}
void ZEPDialog::SetGridRowResizable(int, int) {}

void ZEPDialog::SetSensitivity(unsigned long iSensitivity) {
  // The default toolkit keeps a widget governed by a closed padlock disabled, whoever asks;
  // the strict one leaves that to whoever holds the padlock.
  if (!ZEPDlgSetup::IsStrict() && _pGoverningLock && _pGoverningLock->IsLocked()) iSensitivity = ZEPDlgDisable;
  _sensitivity = iSensitivity;
}

// Notifications are sent only in strict mode. The default toolkit's setters never notify, even
// when asked.
void ZEPDialog::NotifyIfAsked(int iNotify, ZEPNotification* iNotif) {
  if (iNotify && ZEPDlgSetup::IsStrict()) SendNotification(iNotif);
}

// The widget is enabled only if neither it nor any ancestor is disabled or hidden.
bool ZEPDialog::IsEffectivelyEnabled() const {
  for (const ZEPDialog* w = this; w; w = w->_pParent)
    if (w->_sensitivity == ZEPDlgDisable || w->_visibility == ZEPDlgHide) return false;
  return true;
}

// Only the normal icon is kept; the other variants and the short are ignored.
void ZEPDialog::SetIconName(const ZEPString& iNormal, const ZEPString&, const ZEPString&, const ZEPString&, short) {
  _icon = iNormal;
}

// Asking twice queues the widget once.
void ZEPDialog::RequestDelayedDestruction() {
  auto& q = DelayedQueue();
  if (std::find(q.begin(), q.end(), this) == q.end()) q.push_back(this);
}

// Widgets are destroyed oldest request first. Deleting one removes its queued descendants through
// their destructors, so the loop never deletes a widget twice.
void ZEPDialog::RunDelayedDestructions() {
  auto& q = DelayedQueue();
  while (!q.empty()) {
    ZEPDialog* w = q.front();
    q.erase(q.begin());
    delete w; // also drops any queued descendants from the queue
  }
}

ZEPDlgFrame::ZEPDlgFrame(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

// When the mode leaves options frames out, _pOptions stays null and users of the frame must check
// it. Otherwise the inner frame is a child, so it is destroyed with this one.
ZEPDlgToolsOptionsFrame::ZEPDlgToolsOptionsFrame(ZEPDialog* iParent, const ZEPString& iName,
                                                 const ZEPString& iIconName, unsigned long iStyle)
    : ZEPDlgFrame(iParent, iName, iStyle) {
  SetIconName(iIconName);
  if (ZEPDlgSetup::OptionsFramesMissing()) {
    _pOptions = nullptr;
    return;
  }
  _pOptions = new ZEPDlgFrame(this, "OptionsFrame", 0x80001);
  _pOptions->SetGridConstraints(0, 0, 1, 1, 0x1E);
}

ZEPDlgContainer::ZEPDlgContainer(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle)
    : ZEPDlgFrame(iParent, iName, iStyle) {}

ZEPDlgWindow::ZEPDlgWindow(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle)
    : ZEPDialog(iParent, iName, iStyle) {}

void ZEPDlgWindow::GetRectDimensions(ZEPRect* oRect) const {
  if (oRect) *oRect = _rect;
}
void ZEPDlgWindow::SetRectDimensions(const ZEPRect& iRect, int) { _rect = iRect; }

ZEPDlgDialog::ZEPDlgDialog(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle)
    : ZEPDlgWindow(iParent, iName, iStyle) {
  SetVisibility(ZEPDlgHide); // a dialog box shows when asked to
}

// ---- buttons ------------------------------------------------------------------------------------
ZEPDlgCheckButton::ZEPDlgCheckButton(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

// Any state other than checked is stored as unchecked.
void ZEPDlgCheckButton::SetState(unsigned long iState, int iNotify) {
  _state = iState == ZEPDlgChecked ? ZEPDlgChecked : ZEPDlgUnchecked;
  NotifyIfAsked(iNotify, GetChkBModifyNotification());
}

void ZEPDlgCheckButton::DumpState(std::string& ioOut) const { ioOut += _state == ZEPDlgChecked ? " [x]" : " [ ]"; }

ZEPDlgRadioButton::ZEPDlgRadioButton(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

// Checking a radio button unchecks every checked sibling radio button, without notifying them.
// Only this button's notification is sent.
void ZEPDlgRadioButton::SetState(unsigned long iState, int iNotify) {
  if (iState != ZEPDlgChecked) {
    _state = ZEPDlgUnchecked;
  } else {
    while (ZEPDlgRadioButton* other = GetOtherOn()) other->_state = ZEPDlgUnchecked;
    _state = ZEPDlgChecked;
  }
  NotifyIfAsked(iNotify, GetRadBModifyNotification());
}

// Looks at the same parent's children only. Siblings that are not radio buttons fail the dynamic
// cast and are skipped. A button without a parent has no group.
ZEPDlgRadioButton* ZEPDlgRadioButton::GetOtherOn() const {
  if (!GetParentDialog()) return nullptr;
  for (ZEPDialog* sibling : GetParentDialog()->GetChildren()) {
    if (sibling == this) continue;
    auto* radio = ZEPSysDynamicCast<ZEPDlgRadioButton>(sibling);
    if (radio && radio->_state == ZEPDlgChecked) return radio;
  }
  return nullptr;
}

void ZEPDlgRadioButton::DumpState(std::string& ioOut) const { ioOut += _state == ZEPDlgChecked ? " (o)" : " ( )"; }

ZEPDlgPushButton::ZEPDlgPushButton(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

ZEPDlgLabel::ZEPDlgLabel(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

// ---- combos -------------------------------------------------------------------------------------
namespace {
// Escapes quotes and backslashes and turns a newline into \n; other characters pass unchanged.
// Example: a"b becomes "a\"b".
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}
} // namespace

ZEPDlgCombo::ZEPDlgCombo(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

int ZEPDlgCombo::SetLine(const ZEPUnicodeString& iText, int iIndex, unsigned int iFlags) {
  return SetLine(iText, ZEPString(), iIndex, iFlags);
}

// An index outside the lines, such as -1, appends and returns the new last index. Otherwise the
// line goes in before iIndex and the selection moves with its line. Example: lines A, B with B
// selected (1), inserting at 0 makes the selection 2, still B. The flags are ignored.
int ZEPDlgCombo::SetLine(const ZEPUnicodeString& iText, const ZEPString& iIconName, int iIndex, unsigned int) {
  if (iIndex < 0 || iIndex >= GetLineCount()) {
    _lines.push_back({iText, iIconName});
    return GetLineCount() - 1;
  }
  _lines.insert(_lines.begin() + iIndex, Line{iText, iIconName});
  if (_selected >= iIndex) ++_selected;
  return iIndex;
}

void ZEPDlgCombo::ClearLine() {
  _lines.clear();
  _selected = -1;
}

// An index outside the lines leaves the selection unchanged, returns -1 and sends no notification.
int ZEPDlgCombo::SetSelect(int iIndex, int iNotify) {
  if (iIndex < 0 || iIndex >= GetLineCount()) return -1;
  _selected = iIndex;
  NotifyIfAsked(iNotify, GetComboSelectNotification());
  return iIndex;
}

// Selects the first line whose text is equal, or returns -1 if none is.
int ZEPDlgCombo::SetSelect(const ZEPUnicodeString& iText, int iNotify) {
  for (int i = 0; i < GetLineCount(); ++i)
    if (_lines[static_cast<size_t>(i)].text == iText) return SetSelect(i, iNotify);
  return -1;
}

// Out of range, oText is emptied and -1 is returned.
int ZEPDlgCombo::GetLine(ZEPUnicodeString& oText, int iIndex) const {
  if (iIndex < 0 || iIndex >= GetLineCount()) {
    oText = ZEPUnicodeString();
    return -1;
  }
  oText = _lines[static_cast<size_t>(iIndex)].text;
  return iIndex;
}

int ZEPDlgCombo::GetLineIconName(ZEPString& oIconName, int iIndex) const {
  if (iIndex < 0 || iIndex >= GetLineCount()) {
    oIconName.clear();
    return -1;
  }
  oIconName = _lines[static_cast<size_t>(iIndex)].icon;
  return iIndex;
}

// The output looks like lines=[A|B] selected="B", or selected=none when nothing is selected.
void ZEPDlgCombo::DumpState(std::string& ioOut) const {
  ioOut += " lines=[";
  for (int i = 0; i < GetLineCount(); ++i) ioOut += (i ? "|" : "") + _lines[static_cast<size_t>(i)].text.str();
  ioOut += "]";
  if (_selected >= 0) ioOut += " selected=" + Quote(_lines[static_cast<size_t>(_selected)].text.str());
  else ioOut += " selected=none";
}

namespace {
// The name of a combo's inner combo, made at its full length at once.
ZEPString InnerComboName(const ZEPString& iName) {
  // Example: "Grid" gives "Grid_combo", with the room reserved before appending.
  ZEPString name;
  name.reserve(iName.size() + 6);
  return name.append(iName).append("_combo");
}
} // namespace

// The frame holds an inner combo whose lines read "<word> 1" to "<word> iEntries". Numbers are
// 1-based, and 0 means no selection. When the mode leaves inner combos out, _pCombo stays null and
// every method treats the combo as empty.
ZEPNumberedCombo::ZEPNumberedCombo(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle,
                                   const char* iEntryWord, int iEntries, unsigned int iInitial)
    : ZEPDlgFrame(iParent, iName, 0x80001), _pCombo(nullptr) {
  if (ZEPDlgSetup::ApplicationCombosWithoutInnerCombo()) return;
  _pCombo = new ZEPDlgCombo(this, InnerComboName(iName), iStyle);
  _pCombo->SetGridConstraints(0, 0, 1, 1, 0x1E);
  for (int i = 1; i <= iEntries; ++i) _pCombo->SetLine(std::string(iEntryWord) + " " + std::to_string(i));
  // An initial number outside 1 to the line count leaves nothing selected.
  SetSelect(iInitial);
}

// Converts the inner 0-based index to a 1-based number. Example: inner index 2 gives 3, and -1
// gives 0.
unsigned int ZEPNumberedCombo::GetSelect() const {
  int sel = _pCombo ? _pCombo->GetSelect() : -1;
  return sel < 0 ? 0u : static_cast<unsigned int>(sel + 1);
}

void ZEPNumberedCombo::SetSelect(unsigned int iNumber) {
  // The selection is set with notify 0, so it never sends a notification.
  if (_pCombo && iNumber >= 1 && iNumber <= static_cast<unsigned int>(_pCombo->GetLineCount()))
    _pCombo->SetSelect(static_cast<int>(iNumber) - 1, 0);
}

// The added line's text is the icon name itself.
void ZEPNumberedCombo::AddOtherType(const ZEPString& iIconName, int) {
  if (_pCombo) _pCombo->SetLine(iIconName, iIconName);
}

void ZEPNumberedCombo::DumpState(std::string& ioOut) const {
  unsigned int sel = GetSelect();
  ioOut += " entries=" + std::to_string(_pCombo ? _pCombo->GetLineCount() : 0);
  ioOut += " selected=" + (sel ? std::to_string(sel) : std::string("none"));
}

ZEPComboDashed::ZEPComboDashed(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle,
                               unsigned int iValue, int)
    : ZEPNumberedCombo(iParent, iName, iStyle, "Line type", 7, iValue) {}

ZEPComboWeight::ZEPComboWeight(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle,
                               unsigned int iValue, int)
    : ZEPNumberedCombo(iParent, iName, iStyle, "Weight", 8, iValue) {}

ZEPComboSymbol::ZEPComboSymbol(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle,
                               unsigned int iValue, int)
    : ZEPNumberedCombo(iParent, iName, iStyle, "Symbol", 12, iValue) {}

// The selected number is returned, 0 for none, and is also stored in oSymbol.
unsigned int ZEPComboSymbol::GetSelectedSymbol(unsigned int& oSymbol) const {
  oSymbol = GetSelect();
  return oSymbol;
}

namespace {
// The palette's order is the order of the combo's lines.
const struct {
  const char* name;
  unsigned int r, g, b;
} kPalette[] = {{"Black", 0, 0, 0},     {"White", 255, 255, 255}, {"Red", 255, 0, 0},   {"Green", 0, 255, 0},
                {"Blue", 0, 0, 255},    {"Yellow", 255, 255, 0},  {"Magenta", 255, 0, 255},
                {"Cyan", 0, 255, 255},  {"Dark red", 128, 0, 0},  {"Grey", 140, 140, 140}};

// A colour that exactly matches a palette entry gets its name. Any other gets "RGB r,g,b", for
// example (10,20,30) becomes "RGB 10,20,30", which ColorOfLine parses back.
std::string ColorName(unsigned int r, unsigned int g, unsigned int b) {
  for (const auto& p : kPalette)
    if (p.r == r && p.g == g && p.b == b) return p.name;
  return "RGB " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}
} // namespace

// Unlike the numbered combos, the inner combo is built whatever the mode, so _pCombo is never null
// here.
ZEPComboColor::ZEPComboColor(ZEPDialog* iParent, const ZEPString& iName, unsigned long iStyle, unsigned int iRed,
                             unsigned int iGreen, unsigned int iBlue, int, int, int)
    : ZEPDlgFrame(iParent, iName, 0x80001) {
  _pCombo = new ZEPDlgCombo(this, InnerComboName(iName), iStyle);
  _pCombo->SetGridConstraints(0, 0, 1, 1, 0x1E);
  for (const auto& p : kPalette) _pCombo->SetLine(p.name);
  SetSelectedColor(iRed, iGreen, iBlue);
}

// Returns 0, with the outputs untouched, when no colour is set. Null outputs are skipped.
int ZEPComboColor::GetSelectedColor(unsigned int* oRed, unsigned int* oGreen, unsigned int* oBlue) const {
  if (!_hasColor) return 0;
  if (oRed) *oRed = _rgb[0];
  if (oGreen) *oGreen = _rgb[1];
  if (oBlue) *oBlue = _rgb[2];
  return 1;
}

int ZEPComboColor::GetSelectedColor(unsigned int* oRed, unsigned int* oGreen, unsigned int* oBlue,
                                    ZEPUnicodeString* oName) const {
  int rc = GetSelectedColor(oRed, oGreen, oBlue);
  if (rc && oName) *oName = ColorName(_rgb[0], _rgb[1], _rgb[2]);
  return rc;
}

// Palette names are tried first. Any other line must parse as "RGB r,g,b", and the call succeeds
// only when all three numbers are read. Parsed values are not clamped.
bool ZEPComboColor::ColorOfLine(const std::string& iLine, unsigned int oRgb[3]) {
  for (const auto& p : kPalette)
    if (iLine == p.name) {
      oRgb[0] = p.r, oRgb[1] = p.g, oRgb[2] = p.b;
      return true;
    }
  return std::sscanf(iLine.c_str(), "RGB %u,%u,%u", &oRgb[0], &oRgb[1], &oRgb[2]) == 3;
}

// A colour outside the named ones gets a line of its own.
void ZEPComboColor::SetSelectedColor(unsigned int iRed, unsigned int iGreen, unsigned int iBlue) {
  // Components above 255 are clamped. For example (300,0,0) becomes (255,0,0) and selects "Red". A
  // colour with no line yet gets one appended and selected, and selecting never notifies.
  _rgb[0] = iRed > 255 ? 255 : iRed;
  _rgb[1] = iGreen > 255 ? 255 : iGreen;
  _rgb[2] = iBlue > 255 ? 255 : iBlue;
  _hasColor = true;
  std::string name = ColorName(_rgb[0], _rgb[1], _rgb[2]);
  if (_pCombo->SetSelect(ZEPUnicodeString(name), 0) < 0) _pCombo->SetSelect(_pCombo->SetLine(name), 0);
}

void ZEPComboColor::DumpState(std::string& ioOut) const {
  if (_hasColor) ioOut += " colour=" + Quote(ColorName(_rgb[0], _rgb[1], _rgb[2]));
  else ioOut += " colour=none";
}

// ---- value controls ----------------------------------------------------------------------------
ZEPDlgControl::ZEPDlgControl(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

namespace {
// For example, 0.0125 internal in millimetres shows as 12.5.
struct UnitInfo {
  ZEPDlgUnit unit;
  const char* symbol;
  double perInternal; // displayed = internal * perInternal
};
// A unit code missing from this table shows the value unconverted and with no symbol.
const UnitInfo kUnits[] = {
    {43, "m", 1.0},          {44, "um", 1.0e6},        {45, "mm", 1000.0},
    {46, "cm", 100.0},       {47, "km", 0.001},        {48, "in", 1.0 / 0.0254},
    {49, "ft", 1.0 / 0.3048}, {50, "in", 1.0 / 0.0254}, {51, "in", 1.0 / 0.0254},
    {52, "in", 1.0 / 0.0254}, {11, "rad", 1.0},         {12, "deg", 57.29577951308232},
    {15, "gr", 63.66197723675813}, {25, "%", 100.0}};
const UnitInfo* FindUnit(ZEPDlgUnit iUnit) {
  for (const UnitInfo& u : kUnits)
    if (u.unit == iUnit) return &u;
  return nullptr;
}
} // namespace

double ZEPDlgControl::ToDisplay(double iValue) const {
  const UnitInfo* u = FindUnit(_unit);
  return u ? iValue * u->perInternal : iValue;
}

// This is the inverse of ToDisplay: the displayed value is divided by the same factor.
double ZEPDlgControl::FromDisplay(double iDisplayed) const {
  const UnitInfo* u = FindUnit(_unit);
  return u ? iDisplayed / u->perInternal : iDisplayed;
}

std::string ZEPDlgControl::UnitSymbol() const {
  const UnitInfo* u = FindUnit(_unit);
  return u ? u->symbol : "";
}

namespace {
// printf into a string of the size the text needs.
template <class... A> std::string Printed(const char* iFormat, A... iArgs) {
  // The first call, with no buffer, only counts the characters. The second writes them plus the
  // terminator, which resize then drops. A format error gives an empty string.
  const int size = std::snprintf(nullptr, 0, iFormat, iArgs...);
  if (size <= 0) return std::string();
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), iFormat, iArgs...);
  text.resize(static_cast<size_t>(size));
  return text;
}
} // namespace

// With a precision, the value is fixed-point and trailing zeros are trimmed. Example, in
// millimetres with precision 3: 0.0125 shows as 12.5, printed "12.500", then "12.5 mm". Precision
// is capped at 12. A rounded "-0" (for example -0.0001 at precision 2) becomes "0". At 1e15 and
// beyond, the shortest round-trip form is used. With no precision, %g gives six significant
// digits.
std::string ZEPDlgControl::FormatValue(double iValue) const {
  const double shown = ToDisplay(iValue);
  std::string text;
  if (_precision > 0 && std::fabs(shown) < 1e15) {
    text = Printed("%.*f", _precision > 12 ? 12 : _precision, shown);
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
  } else if (_precision > 0) {
    // Beyond the digits a double holds: its shortest exact form rather than made-up zeros.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, shown);
    text.assign(digits, result.ptr);
  } else {
    text = Printed("%g", shown);
  }
  const std::string sym = UnitSymbol();
  return sym.empty() ? text : text + " " + sym;
}

ZEPDlgSpinner::ZEPDlgSpinner(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDlgControl(iParent, std::move(iName), iStyle) {}

// The step is the span divided by the step count. Example: 0 to 10 in 4 steps gives 2.5. A count
// of zero or less gives a step of 1.
void ZEPDlgSpinner::SetRange(float iMin, float iMax, int iSteps, int iFlag) {
  _rangeFlag = iFlag;
  _min = iMin;
  _max = iMax;
  _step = iSteps > 0 ? (static_cast<double>(iMax) - iMin) / iSteps : 1.0;
  _hasLimits = true;
}

void ZEPDlgSpinner::SetRange(float iMin, float iMax, float iStep, int iFlag) {
  _rangeFlag = iFlag;
  _min = iMin;
  _max = iMax;
  _step = iStep;
  _hasLimits = true;
}

// The step count is the span over the step, rounded. Example: 0 to 10 with step 3 gives 3. A step
// of zero or less gives 0.
void ZEPDlgSpinner::GetRange(float& oMin, float& oMax, int& oSteps) const {
  oMin = static_cast<float>(_min);
  oMax = static_cast<float>(_max);
  oSteps = _step > 0 ? static_cast<int>(std::lround((_max - _min) / _step)) : 0;
}

void ZEPDlgSpinner::GetRange(float& oMin, float& oMax, float& oStep) const {
  oMin = static_cast<float>(_min);
  oMax = static_cast<float>(_max);
  oStep = static_cast<float>(_step);
}

void ZEPDlgSpinner::SetMinMaxStep(double iMin, double iMax, double iStep, int iFlag) {
  _rangeFlag = iFlag;
  _min = iMin;
  _max = iMax;
  _step = iStep;
  _hasLimits = true;
}

void ZEPDlgSpinner::GetMinMaxStep(double& oMin, double& oMax, double& oStep) const {
  oMin = _min;
  oMax = _max;
  oStep = _step;
}

// The value is stored as given, not clamped; Clamp is a separate call.
void ZEPDlgSpinner::SetValue(double iValue, int iNotify) {
  _value = iValue;
  NotifyIfAsked(iNotify, GetSpinnerModifyNotification());
}

float ZEPDlgSpinner::SetCurrentValue(float iValue, int iNotify) {
  _value = iValue;
  NotifyIfAsked(iNotify, GetSpinnerModifyNotification());
  return iValue;
}

// Without limits the value passes unchanged. With 0 to 10, 12 becomes 10. If _min exceeds _max,
// the result is always _min.
double ZEPDlgSpinner::Clamp(double iValue) const {
  if (!_hasLimits) return iValue;
  return std::max(_min, std::min(_max, iValue));
}

void ZEPDlgSpinner::DumpState(std::string& ioOut) const {
  ioOut += " value=" + FormatValue(_value);
  if (_hasLimits) ioOut += " range=" + FormatValue(_min) + ".." + FormatValue(_max) + " step=" + FormatValue(_step);
}

ZEPDlgEditor::ZEPDlgEditor(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDlgControl(iParent, std::move(iName), iStyle) {}

void ZEPDlgEditor::SetText(const ZEPUnicodeString& iText, int iNotify) {
  _text = iText;
  NotifyIfAsked(iNotify, GetEditModifyNotification());
}

// The text is formatted with the control's unit and precision, so the editor holds text such as
// "12.5 mm" rather than a number.
void ZEPDlgEditor::SetValue(double iValue, int iNotify) { SetText(ZEPUnicodeString(FormatValue(iValue)), iNotify); }

void ZEPDlgEditor::DumpState(std::string& ioOut) const { ioOut += " text=" + Quote(_text.str()); }

ZEPDlgSlider::ZEPDlgSlider(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

void ZEPDlgSlider::SetRange(float iMin, float iMax, int iSteps) {
  _min = iMin;
  _max = iMax;
  _steps = iSteps;
}

// The value is not kept within the range; the stored value is returned.
float ZEPDlgSlider::SetCurrentValue(float iValue, int iNotify) {
  _value = iValue;
  NotifyIfAsked(iNotify, GetSliderDragNotification());
  return _value;
}

void ZEPDlgSlider::DumpState(std::string& ioOut) const {
  char buf[96];
  std::snprintf(buf, sizeof buf, " value=%g range=%g..%g", _value, _min, _max);
  ioOut += buf;
}

ZEPDlgIconBox::ZEPDlgIconBox(ZEPDialog* iParent, ZEPString iName, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle) {}

// An index outside the icons leaves the selection unchanged and returns -1 without notifying.
int ZEPDlgIconBox::SetSelect(int iIndex, int iNotify) {
  if (iIndex < 0 || iIndex >= GetIconCount()) return -1;
  _selected = iIndex;
  NotifyIfAsked(iNotify, GetIBoxSelectNotification());
  return iIndex;
}

int ZEPDlgIconBox::SetSelect(const ZEPString& iIconName, int iNotify) {
  for (int i = 0; i < GetIconCount(); ++i)
    if (_icons[static_cast<size_t>(i)] == iIconName) return SetSelect(i, iNotify);
  return -1;
}

void ZEPDlgIconBox::DumpState(std::string& ioOut) const {
  ioOut += " icons=" + std::to_string(GetIconCount());
  ioOut += " selected=" + (_selected >= 0 ? _icons[static_cast<size_t>(_selected)] : std::string("none"));
}

// ---- extensions the module requires of its host (ZEPHostExtensions.h) ----------------------------

int ZEPDlgComboGetLineIconName(const ZEPDlgCombo& iCombo, int iIndex, ZEPString& oIconName) {
  // The host extension takes its arguments in a different order and passes them on to the combo's
  // method.
  return iCombo.GetLineIconName(oIconName, iIndex);
}
