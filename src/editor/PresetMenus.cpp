/*
 * Builds each kind's load and save menus as trees of PresetMenuItem from a fresh file list and the
 * kind's slot files, then turns a tree into a juce::PopupMenu. Each builder adds its fixed items
 * first, then the user presets in two passes (names beginning with "_" first), counting each entry
 * so a column break falls every 25 items. numberItems runs last, so every item added before it
 * gets an id. popupFrom walks the same tree recursively and wraps each action in the ownerAlive
 * check. Actions capture paths as strings and raw pointers to the slot actions and dialog panel.
 */
#include "editor/PresetMenus.h"

#include "editor/PresetDialogs.h"
#include "editor/PresetFileLists.h"
#include "editor/PresetSlots.h"

namespace taliq::editor
{
namespace
{
    // The fixed items before the file entries count towards the first column, which thus holds
    // them and 22 files; every later column holds 25.
    constexpr int fixedItemsBeforeFiles = 3;
    constexpr int itemsPerColumn = 25;

    class ColumnCounter
    {
    public:
        void count (PresetMenu& menu)
        {
            // Pre-increment from 3: the 22nd file raises the counter from 24 to 25 and becomes the
            // last of the first column; the 47th reaches 50 and ends the second.
            if (++counter % itemsPerColumn == 0)
                menu.endColumn();
        }

    private:
        // Both builders put exactly three non-separator items before the files (save: dialog, save
        // as new, blank row; load: dialog, sample submenu, clear name), which is why counting
        // starts here.
        int counter = fixedItemsBeforeFiles;
    };

    // Numbers depth first and returns the next unused id, so a submenu's items come between the
    // items around it. In the save menu the ids run: dialog 1, save as new 2, blank row 3, then
    // the first file's Overwrite 4, Rename 5 and Delete 6.
    int numberFrom (std::vector<PresetMenuItem>& items, int next)
    {
        for (auto& item : items)
        {
            if (item.type == PresetMenuItem::Type::item)
                item.id = next++;
            else if (item.type == PresetMenuItem::Type::subMenu)
                next = numberFrom (item.subMenu, next);
        }

        return next;
    }

    juce::PopupMenu popupFrom (const std::vector<PresetMenuItem>& items, const std::function<bool()>& ownerAlive)
    {
        juce::PopupMenu menu;

        for (const auto& entry : items)
        {
            juce::PopupMenu::Item item (entry.text);

            switch (entry.type)
            {
                case PresetMenuItem::Type::separator:
                    item.isSeparator = true;
                    // Separators and submenu headers get id 0, so only real items can be chosen as
                    // a result.
                    item.itemID = 0;
                    break;

                case PresetMenuItem::Type::subMenu:
                    item.subMenu = std::make_unique<juce::PopupMenu> (popupFrom (entry.subMenu, ownerAlive));
                    item.itemID = 0;
                    break;

                case PresetMenuItem::Type::item:
                    item.itemID = entry.id;
                    item.action = entry.action;

                    // Wraps only when both are set: the blank row has no action, so choosing it
                    // merely closes the menu.
                    if (ownerAlive != nullptr && entry.action != nullptr)
                        item.action = [ownerAlive, action = entry.action]
                        {
                            if (ownerAlive())
                                action();
                        };

                    break;
            }

            item.isEnabled = entry.enabled;
            item.isTicked = entry.ticked;
            // The column break that ColumnCounter requested through endColumn.
            item.shouldBreakAfter = entry.endsColumn;
            menu.addItem (std::move (item));
        }

        return menu;
    }
} // namespace

//==============================================================================
void PresetMenu::addItem (const juce::String& text, std::function<void()> action)
{
    PresetMenuItem item;
    item.text = text;
    item.action = std::move (action);
    entries.push_back (std::move (item));
}

void PresetMenu::addSeparator()
{
    // A separator at the top or right after another is dropped. With no "_default" file, the
    // sample submenu's first separator is never added.
    if (entries.empty() || entries.back().type == PresetMenuItem::Type::separator)
        return;

    PresetMenuItem item;
    item.type = PresetMenuItem::Type::separator;
    entries.push_back (std::move (item));
}

void PresetMenu::addSubMenu (const juce::String& text, PresetMenu subMenu)
{
    PresetMenuItem item;
    item.type = PresetMenuItem::Type::subMenu;
    item.text = text;
    // An empty submenu is disabled; the sample submenu with no matching files ends up this way.
    item.enabled = ! subMenu.entries.empty();
    item.subMenu = std::move (subMenu.entries);
    entries.push_back (std::move (item));
}

void PresetMenu::endColumn()
{
    // Has no effect on an empty menu.
    if (! entries.empty())
        entries.back().endsColumn = true;
}

void PresetMenu::numberItems()
{
    numberFrom (entries, 1);
}

juce::PopupMenu PresetMenu::toPopupMenu (std::function<bool()> ownerAlive) const
{
    return popupFrom (entries, ownerAlive);
}

//==============================================================================
PresetMenu buildSaveMenu (int kind, PresetSlotActions& slots, PresetDialogPanel& dialogs)
{
    jassert (isPresetKind (kind));
    const auto list = kindFileList (kind);
    const auto extension = presetKindExtension (kind);
    const auto& texts = presetMenuTexts[(size_t) kind];
    auto* slotActions = &slots;
    auto* panel = &dialogs;

    const auto slotFiles = slots.slotFiles (kind);

    PresetMenu menu;
    menu.addItem (texts.saveDialog, [slotActions, kind] { slotActions->openSaveDialog (kind); });
    menu.addSeparator();

    // A file named only by the extension inside the kind's folder; it is passed as a path and
    // rebuilt when the dialog opens.
    const auto basePath = presetKindFolder (kind).getChildFile (extension).getFullPathName();
    menu.addItem (texts.saveAsNew, [panel, basePath, kind, extension]
                  { panel->showSaveAsNewDialog (juce::File (basePath), kind, extension); });
    menu.addSeparator();
    // The blank row: empty text and no action, yet it counts as one of the three fixed items.
    menu.addItem ({}, nullptr);
    menu.addSeparator();

    ColumnCounter columns;

    for (const bool underscoreGroup : { true, false })
    {
        for (const auto& file : menuSelection (list, slotFiles, underscoreGroup))
        {
            // Only the path is captured; the File is made again when the action runs.
            const auto path = file.getFullPathName();
            PresetMenu fileMenu;
            fileMenu.addItem ("Overwrite", [panel, path, kind] { panel->showOverwriteDialog (juce::File (path), kind); });
            fileMenu.addItem ("Rename", [panel, path, kind, extension] { panel->showRenameDialog (juce::File (path), kind, extension); });
            fileMenu.addItem ("Delete", [panel, path, kind] { panel->showDeleteDialog (juce::File (path), kind); });
            menu.addSubMenu (presetName (file), std::move (fileMenu));
            // Counts the whole Overwrite / Rename / Delete submenu as one column entry.
            columns.count (menu);
        }
    }

    // Must follow every addition, or later items keep id 0.
    menu.numberItems();
    return menu;
}

PresetMenu buildLoadMenu (int kind, PresetSlotActions& slots)
{
    jassert (isPresetKind (kind));
    const auto list = kindFileList (kind);
    const auto& texts = presetMenuTexts[(size_t) kind];
    auto* slotActions = &slots;

    const auto slotFiles = slots.slotFiles (kind);

    PresetMenu menu;
    menu.addItem (texts.loadDialog, [slotActions, kind] { slotActions->openLoadDialog (kind); });
    menu.addSeparator();

    // Each item loads the file it lists: a slot item runs its slot's load, which reads that very
    // file; "_default" loads the listed file itself.
    PresetMenu samples;

    // Exact, case-sensitive name match; a "_default" file in each sub-folder gets its own item,
    // each loading that file.
    for (const auto& file : list)
        if (presetName (file) == "_default")
            samples.addItem (presetName (file), [slotActions, path = file.getFullPathName(), kind]
                             { slotActions->loadSampleFile (juce::File (path), kind); });

    samples.addSeparator();

    // Slot items follow list order (name, then folder), not slot number.
    for (const auto& file : list)
        if (const auto slot = slotFiles.sampleSlotOf (file); slot != 0)
            samples.addItem (presetName (file), [slotActions, kind, slot] { slotActions->sampleSlotClicked (kind, slot); });

    samples.addSeparator();

    // Quick files that their slot's load passes over for the sample file are skipped here, and
    // menuSelection also keeps them out of the presets below.
    for (const auto& file : list)
        if (const auto slot = slotFiles.listedQuickSlotOf (file); slot != 0)
            samples.addItem (presetName (file), [slotActions, kind, slot] { slotActions->quickLoadClicked (kind, slot); });

    // Disabled when no file matched, since all three separators were then dropped.
    menu.addSubMenu (texts.sampleSubMenu, std::move (samples));
    menu.addSeparator();
    menu.addItem (texts.clearName, [slotActions, kind] { slotActions->clearPresetName (kind); });
    menu.addSeparator();

    ColumnCounter columns;

    for (const bool underscoreGroup : { true, false })
    {
        for (const auto& file : menuSelection (list, slotFiles, underscoreGroup))
        {
            menu.addItem (presetName (file), [slotActions, path = file.getFullPathName(), kind]
                          { slotActions->loadPresetFile (juce::File (path), kind); });
            columns.count (menu);
        }
    }

    menu.numberItems();
    return menu;
}
} // namespace taliq::editor
