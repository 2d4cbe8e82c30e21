// Qt menus rendered from the core's menu model: one QAction per item, kept in
// step with the model's texts, marks and graying.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "core/menu_model.h"

class QAction;
class QActionGroup;

namespace wellory::qt {

// The command number an action stands for (0 for submenu entries).
int CommandOf(const QAction* action);

// A Qt menu tree that mirrors one model menu. The structure (items and
// submenus) is built once; Sync copies texts, enabled state and marks. When
// the model's structure differs from what was built, Sync rebuilds.
class MenuBinding {
 public:
  using CommandHandler = std::function<void(int)>;

  // The menu bar: each top-level item of the model is a menu of the bar.
  // Chosen items call on_command.
  void BindMenuBar(QMenuBar* bar, const Menu& model, CommandHandler on_command);
  // A popup menu from a model submenu; chosen items are returned by exec(),
  // so no handler is connected.
  void BindPopup(QMenu* popup, const Menu& model);

  void Sync(const Menu& model);

  // The action of a command (searching submenus), or nullptr.
  QAction* ActionFor(int command) const;
  // The Qt menu opened by the top-level entry at a position (menu bar only).
  QMenu* TopLevelMenu(int position) const;

 private:
  struct Node {
    QPointer<QAction> action;  // the item, or the entry that opens a submenu
    QPointer<QMenu> submenu;
    QPointer<QActionGroup> radio_group;
    std::vector<Node> children;
  };

  void Build(const Menu& model);
  void BuildItems(QWidget* parent_menu, const Menu& model, std::vector<Node>& nodes);
  static bool SameShape(const Menu& model, const std::vector<Node>& nodes);
  void SyncItems(const Menu& model, std::vector<Node>& nodes);
  static QAction* Find(const std::vector<Node>& nodes, int command);

  QPointer<QMenuBar> bar_;
  QPointer<QMenu> popup_;
  CommandHandler on_command_;
  std::vector<Node> roots_;
};

}  // namespace wellory::qt
