#pragma once
// A tool bar: button animations by id, each with the visibility and enabled
// state last stored for it. Nobody holds the buttons: tools and screens
// change them by id with tool-bar messages, which every tool bar applies
// to itself. Changes that are not stored (a message box disabling
// everything) are undone later by restoring the stored states.

#include <cstdint>
#include <map>
#include <vector>

#include "framework/activitymsg/TActivityMessage.h"
#include "framework/activitymsg/TActivityMsgListener.h"

class XAnimation;

class TToolBar {
 public:
  struct ZToolBarInfo {
    bool visible = true;
    bool enabled = true;
    XAnimation* button = nullptr;
  };

  TToolBar() = default;
  // Deletes every button.
  virtual ~TToolBar();
  TToolBar(const TToolBar&) = delete;
  TToolBar& operator=(const TToolBar&) = delete;

  // Takes the button over with its present visibility and enabled state.
  virtual void AddButton(uint32_t id, XAnimation* button);
  // The first entry that holds the button leaves the bar; the button is
  // neither deleted nor changed. Null when no entry holds it.
  virtual XAnimation* RemoveButton(XAnimation* button);
  // The button of the id leaves the bar, not deleted; null when absent.
  virtual XAnimation* TakeButton(uint32_t id);
  // Empties the bar without deleting a button.
  virtual void RemoveAll();
  // Deletes the button whether or not the bar held it; answers whether it
  // did.
  virtual bool DeleteButton(XAnimation* button);
  virtual bool DeleteButton(uint32_t id);
  virtual void DeleteAll();
  virtual void ShowAll(bool show, bool store);
  virtual void ShowButton(uint32_t id, bool show, bool store);
  virtual void EnableAll(bool enable, bool store);
  virtual void EnableButton(uint32_t id, bool enable, bool store);
  virtual void RestoreVisibility();
  virtual void RestoreEnabled();
  // Only for animated controls; anything else is left alone.
  void SetButtonValue(uint32_t id, int32_t value);
  void SetButtonHilited(uint32_t id, bool hilited);

  // The button of the id, or none.
  XAnimation* GetButton(uint32_t id) const;
  const ZToolBarInfo* GetInfo(uint32_t id) const;
  int32_t GetButtonCount() const { return int32_t(m_buttons.size()); }
  bool IsShown() const { return m_shown; }

 private:
  std::multimap<uint32_t, ZToolBarInfo> m_buttons;
  bool m_shown = true;
};

// One or more (operation, button id) pairs for every tool bar.
class TToolBarMessage : public TActivityMessage {
 public:
  static constexpr uint32_t kID = 400001;
  static constexpr uint32_t kToolBarMask = 0x20000000;

  enum Operation : uint32_t {
    kTake = 1,
    kDelete,
    kRemoveAll,
    kDeleteAll,
    kHideStored,
    kHideAllStored,
    kHide,
    kHideAll,
    kShowStored,
    kShowAllStored,
    kEnableStored,
    kEnableAllStored,
    kDisableStored,
    kDisableAllStored,
    kDisable,
    kDisableAll,
    kRestoreVisibility,
    kRestoreEnabled,
    kValueOn,
    kValueOff,
    kHilite,
    kUnhilite,
  };

  struct Pair {
    uint32_t buttonID;
    uint32_t operation;
  };

  TToolBarMessage(uint32_t operation, uint32_t buttonID) : TActivityMessage(kID) {
    m_pairs.push_back({buttonID, operation});
  }
  void Add(uint32_t operation, uint32_t buttonID) { m_pairs.push_back({buttonID, operation}); }
  const std::vector<Pair>& GetPairs() const { return m_pairs; }

 private:
  std::vector<Pair> m_pairs;
};

// Broadcasts the message to every tool bar (mask 0x20000000).
void BroadcastToolBarMessage(uint32_t operation, uint32_t buttonID);

// A tool bar that applies the tool-bar messages it hears.
class TActMsgToolBar : public TToolBar, public TActivityMsgListener {
 public:
  TActMsgToolBar();
  ~TActMsgToolBar() override;

  void HandleActivityMessage(TActivityMessage& message, uint32_t mask) override;
  // One pair's operation; one outside 1..22 is skipped.
  void Apply(uint32_t operation, uint32_t buttonID);
};
