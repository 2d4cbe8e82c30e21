/*
 * Builds Qt menus from the core's menu model and keeps them matching it. Each model item gets one
 * node at the same index, holding its action and, for a submenu, the child nodes. Binding builds
 * everything; after that Sync updates texts and marks in place, and rebuilds only when the
 * structure or a command has changed. A command number travels as a property on its action, which
 * is how lookups and the shape check recognise it.
 */
#include "menu_binding.h"

#include <QAction>
#include <QActionGroup>
#include <QString>

namespace wellory::qt {

namespace {

constexpr const char* kCommandProperty = "wellory_command";

QString MenuText(const std::string& text) {
  // Texts keep their "&" mnemonics, which Qt reads the same way.
  return QString::fromStdString(text);
}

}  // namespace

// Gives 0 for a null action and for one without the property, such as a separator.
int CommandOf(const QAction* action) {
  if (!action) return 0;
  return action->property(kCommandProperty).toInt();
}

void MenuBinding::BindMenuBar(QMenuBar* bar, const Menu& model, CommandHandler on_command) {
  bar_ = bar;
  popup_ = nullptr;
  // Must be set before Build, which copies the handler into each action's connection.
  on_command_ = std::move(on_command);
  Build(model);
}

void MenuBinding::BindPopup(QMenu* popup, const Menu& model) {
  popup_ = popup;
  bar_ = nullptr;
  // Popup actions are connected to nothing; CommandOf still tells which command a chosen action
  // stands for.
  on_command_ = nullptr;
  Build(model);
}

void MenuBinding::Build(const Menu& model) {
  // Old actions are deleted later: one of them may be emitting its signal.
  for (Node& n : roots_) {
    // A submenu owns its own menu action and the actions created inside it, so they go with it;
    // only the other entries are deleted by themselves.
    if (n.submenu) n.submenu->deleteLater();
    if (n.action && !n.submenu) n.action->deleteLater();
  }
  roots_.clear();
  if (bar_) {
    bar_->clear();
    BuildItems(bar_, model, roots_);
  } else if (popup_) {
    popup_->clear();
    BuildItems(popup_, model, roots_);
  }
  // Building sets just the text and command of an item; graying and marks come from this pass.
  SyncItems(model, roots_);
}

void MenuBinding::BuildItems(QWidget* parent_menu, const Menu& model, std::vector<Node>& nodes) {
  // Exactly one of the two casts succeeds: the bar at the top level, a QMenu for a popup or any
  // nested level.
  auto* as_bar = qobject_cast<QMenuBar*>(parent_menu);
  auto* as_menu = qobject_cast<QMenu*>(parent_menu);
  for (const MenuItem& item : model.items) {
    Node node;
    if (item.separator) {
      node.action = as_bar ? as_bar->addSeparator() : as_menu->addSeparator();
    } else if (item.is_submenu()) {
      auto* sub = new QMenu(MenuText(item.text), parent_menu);
      // By default QMenu hides leading, trailing and doubled separators; here each one in the
      // model stays visible.
      sub->setSeparatorsCollapsible(false);
      node.submenu = sub;
      node.action = as_bar ? as_bar->addMenu(sub) : as_menu->addMenu(sub);
      node.action->setProperty(kCommandProperty, 0);
      BuildItems(sub, item.submenu, node.children);
    } else {
      QAction* action = new QAction(MenuText(item.text), parent_menu);
      action->setProperty(kCommandProperty, item.command);
      // The menus keep no shortcuts of their own; the keyboard is the core's.
      action->setShortcutContext(Qt::WidgetShortcut);
      // Otherwise macOS may move an entry to the application menu on the strength of its text.
      action->setMenuRole(QAction::NoRole);
      if (as_bar) {
        as_bar->addAction(action);
      } else {
        as_menu->addAction(action);
      }
      if (on_command_) {
        // Captured by value, since the connection outlives the model item and a later bind
        // replaces on_command_.
        const int command = item.command;
        CommandHandler handler = on_command_;
        QObject::connect(action, &QAction::triggered, action,
                         [handler, command](bool) { handler(command); });
      }
      node.action = action;
    }
    nodes.push_back(std::move(node));
  }
}

// Compares only what cannot be updated in place. A new text or mark keeps the shape; command 5
// turning into 7 at the same position breaks it.
bool MenuBinding::SameShape(const Menu& model, const std::vector<Node>& nodes) {
  if (model.items.size() != nodes.size()) return false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const MenuItem& item = model.items[i];
    const Node& node = nodes[i];
    if (!node.action) return false;
    if (item.separator != node.action->isSeparator()) return false;
    if (item.is_submenu() != static_cast<bool>(node.submenu)) return false;
    if (item.is_submenu()) {
      if (!SameShape(item.submenu, node.children)) return false;
    } else if (!item.separator && CommandOf(node.action) != item.command) {
      return false;
    }
  }
  return true;
}

// A rebuild replaces the actions, so pointers from ActionFor or TopLevelMenu should not be kept
// across a call.
void MenuBinding::Sync(const Menu& model) {
  if (!SameShape(model, roots_)) {
    Build(model);
    return;
  }
  SyncItems(model, roots_);
}

void MenuBinding::SyncItems(const Menu& model, std::vector<Node>& nodes) {
  for (std::size_t i = 0; i < nodes.size() && i < model.items.size(); ++i) {
    const MenuItem& item = model.items[i];
    Node& node = nodes[i];
    QAction* action = node.action;
    if (!action) continue;
    if (item.separator) continue;
    if (node.submenu) {
      node.submenu->setTitle(MenuText(item.text));
      action->setEnabled(!item.grayed);  // a grayed entry cannot open its submenu
      SyncItems(item.submenu, node.children);
      continue;
    }
    const QString text = MenuText(item.text);
    if (action->text() != text) action->setText(text);
    action->setEnabled(!item.grayed);
    // Only a marked item is checkable, so unmarked items show no empty box.
    // A radio mark is drawn for actions of an exclusive group, so a radio
    // item gets a group of its own.
    if (item.radio && item.checked) {
      if (!node.radio_group) {
        // The action is the group's parent, so the group is deleted with it.
        node.radio_group = new QActionGroup(action);
        node.radio_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
      }
      action->setActionGroup(node.radio_group);
    } else if (action->actionGroup()) {
      action->setActionGroup(nullptr);
    }
    // A click can toggle a checkable action by itself; each sync puts the model's mark back.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
  }
}

// Searches depth first and returns the first match in menu order. Separators and submenu entries
// are never returned, even for command 0.
QAction* MenuBinding::Find(const std::vector<Node>& nodes, int command) {
  for (const Node& n : nodes) {
    if (n.submenu) {
      if (QAction* a = Find(n.children, command)) return a;
    } else if (n.action && !n.action->isSeparator() && CommandOf(n.action) == command) {
      return n.action;
    }
  }
  return nullptr;
}

QAction* MenuBinding::ActionFor(int command) const {
  return Find(roots_, command);
}

QMenu* MenuBinding::TopLevelMenu(int position) const {
  // Positions count separators and plain entries too; a position holding either gives null, like
  // one out of range.
  if (position < 0 || static_cast<std::size_t>(position) >= roots_.size()) return nullptr;
  return roots_[static_cast<std::size_t>(position)].submenu;
}

}  // namespace wellory::qt
