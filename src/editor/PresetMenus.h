#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The load and save menus of each preset kind, built afresh from the kind's folder at every click
// as plain data, so what a menu offers can be read without showing it; toPopupMenu turns the data
// into the menu the window shows. Each item carries its own action, run after the menu closed.
// Message thread only.
namespace taliq::editor
{
class PresetSlotActions;
class PresetDialogPanel;

struct PresetMenuItem
{
    enum class Type
    {
        item,
        separator,
        subMenu
    };

    Type type = Type::item;
    juce::String text;
    int id = 0;               // unique within the menu and its submenus; 0 for separators and submenus
    bool enabled = true;      // a submenu without items cannot be opened
    bool ticked = false;
    bool endsColumn = false;  // the next item starts a new column
    std::vector<PresetMenuItem> subMenu;
    std::function<void()> action; // empty for the blank row, which only closes the menu
};

// A menu under construction. Separators follow juce::PopupMenu: none at the top and never two
// in a row.
class PresetMenu
{
public:
    void addItem (const juce::String& text, std::function<void()> action);
    void addSeparator();
    void addSubMenu (const juce::String& text, PresetMenu subMenu);
    void endColumn();

    const std::vector<PresetMenuItem>& items() const noexcept { return entries; }

    // Gives every item an id, depth first, from 1.
    void numberItems();

    // JUCE runs a chosen item's action after the menu has closed, from the message loop, by
    // which time the window that showed the menu may be gone: with `ownerAlive` given, an action
    // runs only while it answers true.
    juce::PopupMenu toPopupMenu (std::function<bool()> ownerAlive = {}) const;

private:
    std::vector<PresetMenuItem> entries;
};

// The save menu: the save dialog, save as new, a blank row, then an Overwrite / Rename / Delete
// submenu for every user preset, the names beginning with "_" first. The files of the slots and
// "_default" are not offered (SlotFiles).
PresetMenu buildSaveMenu (int kind, PresetSlotActions& slots, PresetDialogPanel& dialogs);

// The load menu: the open dialog, the sample submenu ("_default", the files of the sample slots,
// the files of the quick slots that their loads read), clearing the name, then every user preset,
// the names beginning with "_" first. Every item loads the file it lists.
PresetMenu buildLoadMenu (int kind, PresetSlotActions& slots);
} // namespace taliq::editor
