<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>sotrilka::Settings</name>
    <message>
        <source>Number of ants:</source>
        <translation>Počet mravenců:</translation>
    </message>
    <message>
        <source>How many ants move; fewer ants stand where they were until the next reset.</source>
        <translation>Kolik mravenců se pohybuje; ubraní zůstanou stát až do dalšího resetu.</translation>
    </message>
    <message>
        <source>Action radius:</source>
        <translation>Akční radius:</translation>
    </message>
    <message>
        <source>Exploring steps after which an ant walks its track back home.</source>
        <translation>Počet kroků hledání, po kterých se mravenec vrací po své stopě domů.</translation>
    </message>
    <message>
        <source>Chance of a turn:</source>
        <translation>Pravděpodobnost změny směru:</translation>
    </message>
    <message>
        <source>The chance, in percent, that an exploring ant changes its heading.</source>
        <translation>Pravděpodobnost v procentech, že hledající mravenec změní směr.</translation>
    </message>
    <message>
        <source>Timer:</source>
        <translation>Časovač:</translation>
    </message>
    <message>
        <source>Milliseconds between two ticks (unless at maximum speed); the speed slider of the tool bar sets it too.</source>
        <translation>Milisekundy mezi dvěma tiky (mimo nejvyšší rychlost); nastavuje ho i posuvník rychlosti v nástrojové liště.</translation>
    </message>
    <message>
        <source>Nest repaint period:</source>
        <translation>Perioda překreslení mraveniště:</translation>
    </message>
    <message>
        <source>Nest repaint period: every this many ticks the nest disc is painted again over whatever lies on it.</source>
        <translation>Perioda překreslení mraveniště: každých tolik tiků se kotouč mraveniště namaluje znovu přes vše, co na něm leží.</translation>
    </message>
    <message>
        <source>Number of guards:</source>
        <translation>Počet stráží:</translation>
    </message>
    <message>
        <source>Guards that patrol the nest floor.</source>
        <translation>Stráže, které hlídkují na podlaze mraveniště.</translation>
    </message>
    <message>
        <source>Number of predators:</source>
        <translation>Počet predátorů:</translation>
    </message>
    <message>
        <source>Predators that roam the world.</source>
        <translation>Predátoři, kteří se toulají prostředím.</translation>
    </message>
    <message>
        <source>Length of a fight:</source>
        <translation>Délka souboje:</translation>
    </message>
    <message>
        <source>Ticks a predator fights a guard before the guard is lost.</source>
        <translation>Počet tiků, po které predátor bojuje se stráží, než stráž padne.</translation>
    </message>
    <message>
        <source>Nest radius:</source>
        <translation>Poloměr mraveniště:</translation>
    </message>
    <message>
        <source>Radius of the nest disc; shows at the next nest repaint.</source>
        <translation>Poloměr kotouče mraveniště; projeví se při příštím překreslení mraveniště.</translation>
    </message>
    <message>
        <source>World reset period:</source>
        <translation>Reset prostředí:</translation>
    </message>
    <message>
        <source>World reset period: the world&apos;s reset counter counts the ticks and a predator&apos;s raid on the nest puts it back a tick; once it passes this period the world is reset (ants, tracks, trails and predators wiped, all agents seeded again).</source>
        <translation>Perioda resetu prostředí: počítadlo resetu počítá tiky a každý nájezd predátora na mraveniště ho vrátí o tik; jakmile periodu překročí, prostředí se resetuje (mravenci, stopy, stezky a predátoři smazáni, všichni agenti rozmístěni znovu).</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab</name>
    <message>
        <source>Free ground</source>
        <translation>Volná plocha</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Potrava</translation>
    </message>
    <message>
        <source>Obstacle</source>
        <translation>Překážka</translation>
    </message>
    <message>
        <source>Nest floor</source>
        <translation>Podlaha mraveniště</translation>
    </message>
    <message>
        <source>Alarm shades</source>
        <translation>Odstíny poplachu</translation>
    </message>
    <message>
        <source>Ants and their tracks</source>
        <translation>Mravenci a jejich stopy</translation>
    </message>
    <message>
        <source>Trail marks</source>
        <translation>Značky stezky</translation>
    </message>
    <message>
        <source>Trail head</source>
        <translation>Konec stezky</translation>
    </message>
    <message>
        <source>Guards</source>
        <translation>Stráže</translation>
    </message>
    <message>
        <source>Predators</source>
        <translation>Predátoři</translation>
    </message>
    <message>
        <source>Other dark colours</source>
        <translation>Jiné tmavé barvy</translation>
    </message>
    <message>
        <source>free ground</source>
        <translation>volná plocha</translation>
    </message>
    <message>
        <source>food</source>
        <translation>potrava</translation>
    </message>
    <message>
        <source>obstacle</source>
        <translation>překážka</translation>
    </message>
    <message>
        <source>nest floor</source>
        <translation>podlaha mraveniště</translation>
    </message>
    <message>
        <source>alarm shade %1</source>
        <translation>odstín poplachu %1</translation>
    </message>
    <message>
        <source>ant or track of ant %1</source>
        <translation>mravenec nebo stopa mravence %1</translation>
    </message>
    <message>
        <source>trail mark %1</source>
        <translation>značka stezky %1</translation>
    </message>
    <message>
        <source>trail head</source>
        <translation>konec stezky</translation>
    </message>
    <message>
        <source>guard %1</source>
        <translation>stráž %1</translation>
    </message>
    <message>
        <source>predator</source>
        <translation>predátor</translation>
    </message>
    <message>
        <source>obstacle that a reset wipes</source>
        <translation>překážka, kterou reset smaže</translation>
    </message>
    <message>
        <source>exploring</source>
        <translation>hledá</translation>
    </message>
    <message>
        <source>returning</source>
        <translation>vrací se</translation>
    </message>
    <message>
        <source>laying a trail</source>
        <translation>klade stezku</translation>
    </message>
    <message>
        <source>following a trail</source>
        <translation>jde po stezce</translation>
    </message>
    <message>
        <source>carrying food</source>
        <translation>nese potravu</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>ztracený</translation>
    </message>
    <message>
        <source>erasing a trail</source>
        <translation>maže stezku</translation>
    </message>
    <message>
        <source>ant %1 %2, heading %3</source>
        <translation>mravenec %1 %2, směr %3</translation>
    </message>
    <message>
        <source>guard %1 answering an alarm</source>
        <translation>stráž %1 odpovídá na poplach</translation>
    </message>
    <message>
        <source>guard %1 patrolling</source>
        <translation>stráž %1 hlídkuje</translation>
    </message>
    <message>
        <source>predator %1, fight ticks %2</source>
        <translation>predátor %1, tiky souboje %2</translation>
    </message>
    <message>
        <source>White #FFFFFF: ants, guards and predators walk here. A reset keeps it.</source>
        <translation>Bílá #FFFFFF: chodí tu mravenci, stráže i predátoři. Reset ji ponechá.</translation>
    </message>
    <message>
        <source>Green #008000: ants take it pixel by pixel and carry it home. A reset keeps what is left.</source>
        <translation>Zelená #008000: mravenci ji berou bod po bodu a nosí domů. Reset ponechá, co zbylo.</translation>
    </message>
    <message>
        <source>Grey #808080 as painted, or any other colour of raster value 0x008000 or more: ants and guards do not walk through it. Predators do: they walk over it and put it back behind them, but where a predator is killed, or stands at a reset, free ground is left. A reset keeps the rest.</source>
        <translation>Šedá #808080, jak ji maluje štětec, nebo jiná barva s hodnotou rastru 0x008000 a více: mravenci ani stráže jí neprojdou. Predátoři ano: přejdou přes ni a za sebou ji vrátí, ale kde predátor zahyne nebo stojí při resetu, zůstane volná plocha. Zbytek reset ponechá.</translation>
    </message>
    <message>
        <source>Olive #818000 (raster 0x008081): the nest disc at the centre, repainted every nest repaint period. A reset keeps it and paints the nest again.</source>
        <translation>Olivová #818000 (rastr 0x008081): kotouč mraveniště uprostřed, překreslovaný každou periodu překreslení mraveniště. Reset ho ponechá a mraveniště namaluje znovu.</translation>
    </message>
    <message>
        <source>Olive to orange #828000 to #FF8000 (raster 0x008082 to 0x0080FF): rings that guards paint around a predator they see; shade k is ring k. A reset keeps them, the nest repaint covers them.</source>
        <translation>Olivová až oranžová #828000 až #FF8000 (rastr 0x008082 až 0x0080FF): kruhy, které stráže malují kolem predátora, kterého vidí; odstín k je kruh k. Reset je ponechá, překreslení mraveniště je zakryje.</translation>
    </message>
    <message>
        <source>Black to dark red #010000 to #FA0000 (raster 1 to 250): ant n and the track it leaves, both in the value n. A reset wipes them.</source>
        <translation>Černá až tmavě červená #010000 až #FA0000 (rastr 1 až 250): mravenec n a stopa, kterou zanechává, obojí v hodnotě n. Reset je smaže.</translation>
    </message>
    <message>
        <source>Red #FB0000 to #FF0000 (raster 251 to 255): the scent trail from food to the nest, counting up toward the nest (ants 251 to 255 look the same). A reset wipes it.</source>
        <translation>Červená #FB0000 až #FF0000 (rastr 251 až 255): pachová stezka od potravy k mraveništi, počítaná vzhůru k mraveništi (mravenci 251 až 255 vypadají stejně). Reset ji smaže.</translation>
    </message>
    <message>
        <source>Near black #000100 (raster 256): where an ant took food, the far end of a trail. A reset wipes it.</source>
        <translation>Téměř černá #000100 (rastr 256): místo, kde mravenec vzal potravu, vzdálený konec stezky. Reset ho smaže.</translation>
    </message>
    <message>
        <source>Blue #0000FF, #0100FF ... (raster 0xFF0000 + k): guard k on the nest floor. A reset wipes and reseeds them.</source>
        <translation>Modrá #0000FF, #0100FF ... (rastr 0xFF0000 + k): stráž k na podlaze mraveniště. Reset je smaže a rozmístí znovu.</translation>
    </message>
    <message>
        <source>Purple #800080: a predator. A reset wipes and reseeds them.</source>
        <translation>Fialová #800080: predátor. Reset je smaže a rozmístí znovu.</translation>
    </message>
    <message>
        <source>Other colours of raster value below 0x008000, black and pure red among them: obstacles for the agents, but a reset wipes them.</source>
        <translation>Jiné barvy s hodnotou rastru pod 0x008000, mezi nimi černá a čistě červená: pro agenty překážky, ale reset je smaže.</translation>
    </message>
    <message>
        <source>x %1, y %2: %3 (raster %4) %5</source>
        <translation>x %1, y %2: %3 (rastr %4) %5</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::PictureMessage</name>
    <message>
        <source>%1 is not a picture file (a folder or a device). Choose a BMP or PNG picture.</source>
        <translation>%1 není soubor s obrázkem (je to složka nebo zařízení). Vyberte obrázek BMP nebo PNG.</translation>
    </message>
    <message>
        <source>The file %1 cannot be opened. Check that it exists and that you may read it.</source>
        <translation>Soubor %1 nelze otevřít. Zkontrolujte, že existuje a že ho smíte číst.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read to its end. Copy it again or choose another one.</source>
        <translation>Soubor %1 nejde přečíst celý. Zkopírujte ho znovu nebo vyberte jiný.</translation>
    </message>
    <message>
        <source>The picture has transparency, by which its colours could change. Save it again in a paint program without transparency (as a 24-bit BMP or a PNG without alpha).</source>
        <translation>Obrázek má průhlednost, kvůli které by se mohly změnit jeho barvy. Uložte ho znovu v kreslicím programu bez průhlednosti (jako 24bitový BMP nebo PNG bez alfa kanálu).</translation>
    </message>
    <message>
        <source>The picture&apos;s colours cannot be read exactly. Save it again in a paint program as a 24-bit BMP.</source>
        <translation>Barvy obrázku nejde přečíst přesně. Uložte ho znovu v kreslicím programu jako 24bitový BMP.</translation>
    </message>
    <message>
        <source>The picture is too large for the lab (at most 16384 x 16384 pixels). Make it smaller in a paint program.</source>
        <translation>Obrázek je pro laboratoř příliš velký (nejvýš 16384 x 16384 bodů). Zmenšete ho v kreslicím programu.</translation>
    </message>
    <message>
        <source>The picture is saved in a way the lab does not read. Save it again in a paint program as a 24-bit BMP or an ordinary PNG.</source>
        <translation>Obrázek je uložený způsobem, který laboratoř nečte. Uložte ho znovu v kreslicím programu jako 24bitový BMP nebo obyčejné PNG.</translation>
    </message>
    <message>
        <source>The file is not a whole BMP or PNG picture (it is damaged, cut short or another kind of file). Save the picture again as BMP or PNG.</source>
        <translation>Soubor není celý obrázek BMP ani PNG (je poškozený, useknutý nebo je to jiný druh souboru). Uložte obrázek znovu jako BMP nebo PNG.</translation>
    </message>
    <message>
        <source>There is not enough memory for this picture. Close other programs or choose a smaller picture.</source>
        <translation>Na tento obrázek není dost paměti. Zavřete jiné programy nebo vyberte menší obrázek.</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TChartsPanel</name>
    <message>
        <source>ticks</source>
        <translation>tiky</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Nelze zapsat %1: %2</translation>
    </message>
    <message>
        <source>Ants by state</source>
        <translation>Mravenci podle stavu</translation>
    </message>
    <message>
        <source>Food and trail</source>
        <translation>Potrava a stezky</translation>
    </message>
    <message>
        <source>Guards and predators</source>
        <translation>Stráže a predátoři</translation>
    </message>
    <message>
        <source>Running totals</source>
        <translation>Průběžné součty</translation>
    </message>
    <message>
        <source>exploring</source>
        <translation>hledají</translation>
    </message>
    <message>
        <source>returning</source>
        <translation>vracejí se</translation>
    </message>
    <message>
        <source>laying</source>
        <translation>kladou stezku</translation>
    </message>
    <message>
        <source>following</source>
        <translation>jdou po stezce</translation>
    </message>
    <message>
        <source>carrying</source>
        <translation>nesou potravu</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>ztracení</translation>
    </message>
    <message>
        <source>erasing</source>
        <translation>mažou stezku</translation>
    </message>
    <message>
        <source>food</source>
        <translation>potrava</translation>
    </message>
    <message>
        <source>trail</source>
        <translation>stezka</translation>
    </message>
    <message>
        <source>guards</source>
        <translation>stráže</translation>
    </message>
    <message>
        <source>responding</source>
        <translation>stráže v poplachu</translation>
    </message>
    <message>
        <source>predators</source>
        <translation>predátoři</translation>
    </message>
    <message>
        <source>resets</source>
        <translation>resety</translation>
    </message>
    <message>
        <source>food (right)</source>
        <translation>potrava (vpravo)</translation>
    </message>
    <message>
        <source>food taken</source>
        <translation>sebraná potrava</translation>
    </message>
    <message>
        <source>food delivered</source>
        <translation>donesená potrava</translation>
    </message>
    <message>
        <source>guards killed</source>
        <translation>padlé stráže</translation>
    </message>
    <message>
        <source>predators killed</source>
        <translation>zabití predátoři</translation>
    </message>
    <message>
        <source>Food per patch</source>
        <translation>Potrava v ložiscích</translation>
    </message>
    <message>
        <source>patch %1</source>
        <translation>ložisko %1</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TClassServer</name>
    <message>
        <source>The web page is not installed: no %1</source>
        <translation>Webová stránka není nainstalovaná: chybí %1</translation>
    </message>
    <message>
        <source>Cannot serve on port %1: %2</source>
        <translation>Na portu %1 nelze sdílet: %2</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TLabDocument</name>
    <message>
        <source>A stroke was taken back for want of memory after the run went on: no batch run can repeat the pixels it gave back.</source>
        <translation>Tah byl pro nedostatek paměti vrácen, když už běh pokračoval: žádný dávkový běh nezopakuje body, které vrátil.</translation>
    </message>
    <message>
        <source>An edit was undone after the run went on, with too little memory for the control that paints it back: no batch run can repeat the pixels it gave back.</source>
        <translation>Úprava byla vrácena poté, co běh pokračoval, a na řízení, které ji namaluje zpět, nebylo dost paměti: žádný dávkový běh nezopakuje body, které vrátila.</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TLabWindow</name>
    <message>
        <source>&amp;Open world...</source>
        <translation>&amp;Otevřít prostředí...</translation>
    </message>
    <message>
        <source>&amp;Save world...</source>
        <translation>&amp;Uložit prostředí...</translation>
    </message>
    <message>
        <source>&amp;Export picture...</source>
        <translation>&amp;Exportovat obrázek...</translation>
    </message>
    <message>
        <source>Copy &amp;batch command</source>
        <translation>Kopírovat &amp;dávkový příkaz</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Konec</translation>
    </message>
    <message>
        <source>One &amp;step</source>
        <translation>Jeden &amp;krok</translation>
    </message>
    <message>
        <source>&amp;100 steps</source>
        <translation>&amp;100 kroků</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>&amp;Maximum speed</source>
        <translation>&amp;Nejvyšší rychlost</translation>
    </message>
    <message>
        <source>&amp;Ants only</source>
        <translation>&amp;Jen mravenci</translation>
    </message>
    <message>
        <source>S&amp;eed...</source>
        <translation>&amp;Semínko...</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>&amp;Přiblížit</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>&amp;Oddálit</translation>
    </message>
    <message>
        <source>&amp;Fit</source>
        <translation>&amp;Celé</translation>
    </message>
    <message>
        <source>&amp;1:1</source>
        <translation>&amp;1:1</translation>
    </message>
    <message>
        <source>&amp;Colour guide</source>
        <translation>&amp;Průvodce barvami</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O programu</translation>
    </message>
    <message>
        <source>Look and pan</source>
        <translation>Prohlížet a posouvat</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>Štětec</translation>
    </message>
    <message>
        <source>Filled rectangle</source>
        <translation>Vyplněný obdélník</translation>
    </message>
    <message>
        <source>Paint food</source>
        <translation>Malovat potravu</translation>
    </message>
    <message>
        <source>Paint obstacle</source>
        <translation>Malovat překážku</translation>
    </message>
    <message>
        <source>Paint free ground</source>
        <translation>Malovat volnou plochu</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Zpět</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Znovu</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Soubor</translation>
    </message>
    <message>
        <source>Open e&amp;xample world</source>
        <translation>Otevřít &amp;ukázkové prostředí</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>Úp&amp;ravy</translation>
    </message>
    <message>
        <source>&amp;Simulation</source>
        <translation>&amp;Simulace</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Zobrazení</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Jazyk</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Nápověda</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Nástroje</translation>
    </message>
    <message>
        <source>Brush size:</source>
        <translation>Velikost štětce:</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Grafy</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Legenda</translation>
    </message>
    <message>
        <source>Apply and reset</source>
        <translation>Použít a resetovat</translation>
    </message>
    <message>
        <source>Resets the world with the settings, as the settings panel&apos;s OK button does.</source>
        <translation>Resetuje prostředí s těmito hodnotami jako tlačítko OK panelu Nastavení.</translation>
    </message>
    <message>
        <source>Seed:</source>
        <translation>Semínko:</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Znovu spustit</translation>
    </message>
    <message>
        <source>Loads the world again with this random seed.</source>
        <translation>Načte prostředí znovu s tímto semínkem náhody.</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Exportovat CSV...</translation>
    </message>
    <message>
        <source>Export PNG...</source>
        <translation>Exportovat PNG...</translation>
    </message>
    <message>
        <source>Highlight these pixels in the view</source>
        <translation>Zvýraznit tyto body v zobrazení</translation>
    </message>
    <message>
        <source>Sotrilka lab</source>
        <translation>Sotrilka laboratoř</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Zastav</translation>
    </message>
    <message>
        <source>S&amp;tart</source>
        <translation>S&amp;pusť</translation>
    </message>
    <message>
        <source>Puts the batch runner&apos;s command that repeats this view on the clipboard.</source>
        <translation>Vloží do schránky příkaz dávkového běhu, který zopakuje tento pohled.</translation>
    </message>
    <message>
        <source>Batch command copied.</source>
        <translation>Dávkový příkaz zkopírován.</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Běží</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Zastaveno</translation>
    </message>
    <message>
        <source>%1 ticks/s</source>
        <translation>%1 tiků/s</translation>
    </message>
    <message>
        <source>Zoom %1 %</source>
        <translation>Zvětšení %1 %</translation>
    </message>
    <message>
        <source>Open world</source>
        <translation>Otevřít prostředí</translation>
    </message>
    <message>
        <source>Pictures (*.bmp *.png)</source>
        <translation>Obrázky (*.bmp *.png)</translation>
    </message>
    <message>
        <source>Save world</source>
        <translation>Uložit prostředí</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmapy (*.bmp)</translation>
    </message>
    <message>
        <source>Export picture</source>
        <translation>Exportovat obrázek</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Obrázky PNG (*.png)</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Semínko</translation>
    </message>
    <message>
        <source>Random seed (the world is loaded again):</source>
        <translation>Semínko náhody (prostředí se načte znovu):</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Exportovat CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Soubory CSV (*.csv)</translation>
    </message>
    <message>
        <source>Export PNG</source>
        <translation>Exportovat PNG</translation>
    </message>
    <message>
        <source>Colour guide</source>
        <translation>Průvodce barvami</translation>
    </message>
    <message>
        <source>About Sotrilka lab</source>
        <translation>O laboratoři Sotrilka</translation>
    </message>
    <message>
        <source>Cannot write file %1: no program reads from it</source>
        <translation>Nelze zapsat soubor %1: žádný program z něj nečte</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zastav</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Spusť</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>max</source>
        <translation>max.</translation>
    </message>
    <message>
        <source>Not enough memory to %1; the world is as it was.</source>
        <translation>Nedostatek paměti: %1; prostředí zůstalo, jak bylo.</translation>
    </message>
    <message>
        <source>open %1</source>
        <translation>otevřít %1</translation>
    </message>
    <message numerus="yes">
        <source>%n pixel(s) of this picture have a raster value (0x00BBGGRR) below food&apos;s 0x008000, as black, red and other colours with little green and blue do: the agents take them for obstacles, but every reset clears them to free ground, as it clears tracks and trails. Walls in grey (#808080) or any colour with more green or blue stay.</source>
        <translation>
            <numerusform>%n bod tohoto obrázku má hodnotu rastru (0x00BBGGRR) pod hodnotou potravy 0x008000, jako černá, červená a jiné barvy s málo zelené a modré: agenti ho berou jako překážku, ale každý reset ho vymaže na volnou plochu, jako maže stopy a stezky. Zdi v šedé (#808080) nebo v barvě s víc zelené či modré zůstanou.</numerusform>
            <numerusform>%n body tohoto obrázku mají hodnotu rastru (0x00BBGGRR) pod hodnotou potravy 0x008000, jako černá, červená a jiné barvy s málo zelené a modré: agenti je berou jako překážky, ale každý reset je vymaže na volnou plochu, jako maže stopy a stezky. Zdi v šedé (#808080) nebo v barvě s víc zelené či modré zůstanou.</numerusform>
            <numerusform>%n bodů tohoto obrázku má hodnotu rastru (0x00BBGGRR) pod hodnotou potravy 0x008000, jako černá, červená a jiné barvy s málo zelené a modré: agenti je berou jako překážky, ale každý reset je vymaže na volnou plochu, jako maže stopy a stezky. Zdi v šedé (#808080) nebo v barvě s víc zelené či modré zůstanou.</numerusform>
        </translation>
    </message>
    <message>
        <source>World saved as %1.</source>
        <translation>Prostředí uloženo jako %1.</translation>
    </message>
    <message>
        <source>Picture exported as %1.</source>
        <translation>Obrázek exportován jako %1.</translation>
    </message>
    <message>
        <source>paint</source>
        <translation>malovat</translation>
    </message>
    <message>
        <source>Charts saved as %1.</source>
        <translation>Grafy uloženy jako %1.</translation>
    </message>
    <message>
        <source>Chart saved as %1.</source>
        <translation>Graf uložen jako %1.</translation>
    </message>
    <message>
        <source>Sotrilka lab: the ant colony simulation to watch, steer and paint. Every run of the lab, with its settings, resets and paint, is the batch runner&apos;s run, tick for tick: File, Copy batch command gives the command.</source>
        <translation>Laboratoř Sotrilka: simulace mravenčí kolonie, kterou lze sledovat, řídit a malovat. Každý běh laboratoře i s nastavením, resety a malováním je během dávkového programu, tik za tikem: příkaz dá Soubor, Kopírovat dávkový příkaz.</translation>
    </message>
    <message>
        <source>Open se&amp;ttings...</source>
        <translation>Otevřít nas&amp;tavení...</translation>
    </message>
    <message>
        <source>Save settin&amp;gs...</source>
        <translation>Uložit nastave&amp;ní...</translation>
    </message>
    <message>
        <source>Open r&amp;un...</source>
        <translation>Otevřít &amp;běh...</translation>
    </message>
    <message>
        <source>Save ru&amp;n...</source>
        <translation>Uložit b&amp;ěh...</translation>
    </message>
    <message>
        <source>Run saved after tick %1 in %2.</source>
        <translation>Běh uložen po tiku %1 do %2.</translation>
    </message>
    <message>
        <source>Run opened at tick %1 of %2.</source>
        <translation>Běh otevřen v tiku %1 ze souboru %2.</translation>
    </message>
    <message>
        <source>Save run</source>
        <translation>Uložit běh</translation>
    </message>
    <message>
        <source>Open run</source>
        <translation>Otevřít běh</translation>
    </message>
    <message>
        <source>Runs (*.run);;All files (*)</source>
        <translation>Běhy (*.run);;Všechny soubory (*)</translation>
    </message>
    <message>
        <source>Settings to &amp;defaults</source>
        <translation>Nastavení na &amp;výchozí</translation>
    </message>
    <message>
        <source>&amp;Lesson view</source>
        <translation>Pohled pro &amp;výuku</translation>
    </message>
    <message>
        <source>Agents as &amp;markers</source>
        <translation>Agenti jako &amp;značky</translation>
    </message>
    <message>
        <source>&amp;Strong trails and tracks</source>
        <translation>&amp;Výrazné stezky a stopy</translation>
    </message>
    <message>
        <source>&amp;Presentation</source>
        <translation>&amp;Prezentace</translation>
    </message>
    <message>
        <source>&amp;Help for pupils</source>
        <translation>Nápo&amp;věda pro žáky</translation>
    </message>
    <message>
        <source>Marker si&amp;ze (screen pixels)</source>
        <translation>Ve&amp;likost značek (body obrazovky)</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Rychlost</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Rychlost:</translation>
    </message>
    <message>
        <source>Ticks a second, from 1 to 10000; at the right end, the maximum speed (ticks back to back).</source>
        <translation>Tiků za sekundu, od 1 do 10000; na pravém konci nejvyšší rychlost (tik za tikem bez čekání).</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Výchozí</translation>
    </message>
    <message>
        <source>Every setting back to its start-up value.</source>
        <translation>Všechna nastavení zpět na hodnoty po spuštění.</translation>
    </message>
    <message>
        <source>Running at maximum speed</source>
        <translation>Běží nejvyšší rychlostí</translation>
    </message>
    <message>
        <source>Stopped (maximum speed on)</source>
        <translation>Zastaveno (nejvyšší rychlost zapnuta)</translation>
    </message>
    <message>
        <source>Ticks run: %1, since the last reset: %2, next world reset in %3 ticks</source>
        <translation>Proběhlo tiků: %1, od posledního resetu: %2, další reset prostředí za %3 tiků</translation>
    </message>
    <message>
        <source>A world reset comes after the world reset period; every raid of a predator on the nest puts it off by a tick, so it can come later than the period says.</source>
        <translation>Reset prostředí přijde po periodě resetu; každý nájezd predátora na mraveniště ho odloží o tik, takže může přijít později, než říká perioda.</translation>
    </message>
    <message>
        <source>No batch command: %1</source>
        <translation>Dávkový příkaz není: %1</translation>
    </message>
    <message>
        <source>Every setting is at its start-up value; Apply and reset to start the world with them.</source>
        <translation>Všechna nastavení mají hodnoty po spuštění; Použít a resetovat s nimi prostředí spustí znovu.</translation>
    </message>
    <message>
        <source>Settings of the Sotrilka lab</source>
        <translation>Nastavení laboratoře Sotrilka</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Nelze zapsat %1: %2</translation>
    </message>
    <message>
        <source>Settings saved as %1.</source>
        <translation>Nastavení uloženo jako %1.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Nelze přečíst %1: %2</translation>
    </message>
    <message>
        <source>%1 is over 1 MiB: no settings file</source>
        <translation>%1 má přes 1 MiB: není to soubor nastavení</translation>
    </message>
    <message>
        <source>%1 line %2: no setting %3 in its range</source>
        <translation>%1 řádek %2: %3 není nastavení v jeho rozsahu</translation>
    </message>
    <message>
        <source>%1 line %2: no 32-bit seed %3</source>
        <translation>%1 řádek %2: %3 není 32bitové semínko</translation>
    </message>
    <message>
        <source>Settings read from %1; the world starts again with them.</source>
        <translation>Nastavení načteno z %1; prostředí s ním začíná znovu.</translation>
    </message>
    <message numerus="yes">
        <source>Settings read from %1; the world starts again with them. %n line(s) of the batch runner&apos;s other options left to it.</source>
        <translation>
            <numerusform>Nastavení načteno z %1; prostředí s ním začíná znovu. %n řádek s jinými volbami dávkového programu ponechán jemu.</numerusform>
            <numerusform>Nastavení načteno z %1; prostředí s ním začíná znovu. %n řádky s jinými volbami dávkového programu ponechány jemu.</numerusform>
            <numerusform>Nastavení načteno z %1; prostředí s ním začíná znovu. %n řádků s jinými volbami dávkového programu ponecháno jemu.</numerusform>
        </translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation>Otevřít nastavení</translation>
    </message>
    <message>
        <source>Experiment files (*.txt);;All files (*)</source>
        <translation>Soubory experimentu (*.txt);;Všechny soubory (*)</translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation>Uložit nastavení</translation>
    </message>
    <message>
        <source>Experiment files (*.txt)</source>
        <translation>Soubory experimentu (*.txt)</translation>
    </message>
    <message>
        <source>The world has painted changes that are not saved. Save them?</source>
        <translation>Prostředí má namalované změny, které nejsou uložené. Uložit je?</translation>
    </message>
    <message>
        <source>The lab ended without saving a painted world (%1). Restore it?</source>
        <translation>Laboratoř skončila bez uložení namalovaného prostředí (%1). Obnovit ho?</translation>
    </message>
    <message>
        <source>The painted world is back; save it to keep it.</source>
        <translation>Namalované prostředí je zpět; uložte ho, chcete-li ho zachovat.</translation>
    </message>
    <message>
        <source>How the ants find food</source>
        <translation>Jak mravenci hledají potravu</translation>
    </message>
    <message>
        <source>Who lives here</source>
        <translation>Kdo tu žije</translation>
    </message>
    <message>
        <source>An ant looks for food. It walks straight and now and then turns at random. After a while it walks its own track back home.</source>
        <translation>Mravenec hledá potravu. Jde rovně a tu a tam náhodně zatočí. Po čase se vrací po své stopě domů.</translation>
    </message>
    <message>
        <source>An ant carrying food home. On the way it lays a scent trail, and other ants that find the trail follow it to the food.</source>
        <translation>Mravenec nese potravu domů. Cestou klade pachovou stezku a ostatní mravenci, kteří na ni narazí, po ní dojdou k potravě.</translation>
    </message>
    <message>
        <source>A guard walks on the nest floor. When it sees a predator it paints alarm rings and goes to fight it.</source>
        <translation>Stráž chodí po podlaze mraveniště. Když uvidí predátora, namaluje poplachové kruhy a jde s ním bojovat.</translation>
    </message>
    <message>
        <source>A predator roams everywhere, even over walls. It fights the guards; two guards beside it beat it.</source>
        <translation>Predátor se toulá všude, i přes zdi. Bojuje se strážemi; dvě stráže vedle něj ho porazí.</translation>
    </message>
    <message>
        <source>What the colours mean</source>
        <translation>Co znamenají barvy</translation>
    </message>
    <message>
        <source>What the settings change</source>
        <translation>Co mění nastavení</translation>
    </message>
    <message>
        <source>Help for pupils</source>
        <translation>Nápověda pro žáky</translation>
    </message>
    <message>
        <source>Sotrilka lab %1</source>
        <translation>Laboratoř Sotrilka %1</translation>
    </message>
    <message>
        <source>Tick %1, world reset in %2</source>
        <translation>Tik %1, reset prostředí za %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ant&lt;/b&gt;: looks for food, goes home along its track, follows trails.</source>
        <translation>&lt;b&gt;Mravenec&lt;/b&gt;: hledá potravu, vrací se domů po své stopě, chodí po stezkách.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ant with food&lt;/b&gt;: carries it home and lays a trail on the way.</source>
        <translation>&lt;b&gt;Mravenec s potravou&lt;/b&gt;: nese ji domů a cestou klade stezku.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Guard&lt;/b&gt;: walks on the nest and fights predators.</source>
        <translation>&lt;b&gt;Strážce&lt;/b&gt;: chodí po mraveništi a bojuje s predátory.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Predator&lt;/b&gt;: roams everywhere, even over walls.</source>
        <translation>&lt;b&gt;Predátor&lt;/b&gt;: toulá se všude, i přes zdi.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Track&lt;/b&gt; (orange): the way an ant walked; only that ant uses it, to go home.</source>
        <translation>&lt;b&gt;Stopa&lt;/b&gt; (oranžová): cesta, kudy mravenec šel; používá ji jen on, aby trefil domů.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Trail&lt;/b&gt; (crimson): the scent from food to the nest; every ant that finds it follows it to the food.</source>
        <translation>&lt;b&gt;Stezka&lt;/b&gt; (karmínová): pach od potravy k mraveništi; každý mravenec, který ji najde, po ní dojde k potravě.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Trail head&lt;/b&gt; (gold): where the food was taken.</source>
        <translation>&lt;b&gt;Konec stezky&lt;/b&gt; (zlatý): místo, kde mravenec vzal potravu.</translation>
    </message>
    <message>
        <source>The world is the run %1, no picture: save it as a picture to name it here.</source>
        <translation>Prostředí je běh %1, ne obrázek: uložte ho jako obrázek, aby se zde dalo uvést.</translation>
    </message>
    <message>
        <source>%1 line %2: no world %3</source>
        <translation>%1, řádek %2: prostředí %3 neexistuje</translation>
    </message>
    <message>
        <source>%1: the world %2 cannot be opened</source>
        <translation>%1: prostředí %2 nelze otevřít</translation>
    </message>
    <message>
        <source>S&amp;hare with the class...</source>
        <translation>S&amp;dílet se třídou…</translation>
    </message>
    <message>
        <source>Re&amp;fill food</source>
        <translation>&amp;Doplnit potravu</translation>
    </message>
    <message>
        <source>C&amp;harts on the whole screen</source>
        <translation>&amp;Grafy přes celou obrazovku</translation>
    </message>
    <message>
        <source>World reset every</source>
        <translation>Reset prostředí každých</translation>
    </message>
    <message>
        <source>ticks</source>
        <translation>tiků</translation>
    </message>
    <message>
        <source>The world reset period, as in the settings: a longer period lets the lesson last.</source>
        <translation>Perioda resetu prostředí, jako v nastavení: s delší periodou hodina vydrží déle.</translation>
    </message>
    <message>
        <source>Re&amp;cord the view...</source>
        <translation>&amp;Nahrát pohled…</translation>
    </message>
    <message>
        <source>Recording %p %</source>
        <translation>Nahrávání %p %</translation>
    </message>
    <message numerus="yes">
        <source>Recorded %n frame(s) in %1.</source>
        <translation>
            <numerusform>Nahrán %n snímek do %1.</numerusform>
            <numerusform>Nahrány %n snímky do %1.</numerusform>
            <numerusform>Nahráno %n snímků do %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record the view</source>
        <translation>Nahrát pohled</translation>
    </message>
    <message>
        <source>WebM video (*.webm);;MP4 video (*.mp4);;Animated picture (*.png *.gif)</source>
        <translation>Video WebM (*.webm);;Video MP4 (*.mp4);;Animovaný obrázek (*.png *.gif)</translation>
    </message>
    <message>
        <source>Ticks to record (a frame every 4):</source>
        <translation>Kolik tiků nahrát (snímek každé 4):</translation>
    </message>
    <message>
        <source>%1 is best watched with these settings: %2. Take them?</source>
        <translation>%1 se nejlépe sleduje s tímto nastavením: %2. Použít ho?</translation>
    </message>
    <message>
        <source>free ground: everyone walks on it.</source>
        <translation>volná plocha: chodí po ní všichni.</translation>
    </message>
    <message>
        <source>food. An ant that finds it takes one crumb and carries it home.</source>
        <translation>potrava. Mravenec, který ji najde, vezme jeden drobek a nese ho domů.</translation>
    </message>
    <message>
        <source>a wall. Ants and guards cannot go through it, predators can.</source>
        <translation>zeď. Mravenci a stráže jí neprojdou, predátoři ano.</translation>
    </message>
    <message>
        <source>the nest. The ants bring the food here; the guards walk here.</source>
        <translation>mraveniště. Sem mravenci nosí potravu; tady chodí stráže.</translation>
    </message>
    <message>
        <source>the alarm: rings the guards draw round a predator they see.</source>
        <translation>poplach: kruhy, které stráže kreslí kolem predátora, kterého vidí.</translation>
    </message>
    <message>
        <source>an ant and its track, the way it walked. Only that ant uses the track.</source>
        <translation>mravenec a jeho stopa, cesta, kudy šel. Stopu používá jen on.</translation>
    </message>
    <message>
        <source>the scent trail from food to the nest. Other ants follow it.</source>
        <translation>pachová stezka od potravy k mraveništi. Ostatní mravenci po ní jdou.</translation>
    </message>
    <message>
        <source>where an ant took food: the far end of a trail.</source>
        <translation>místo, kde mravenec vzal potravu: vzdálený konec stezky.</translation>
    </message>
    <message>
        <source>a guard.</source>
        <translation>stráž.</translation>
    </message>
    <message>
        <source>a predator.</source>
        <translation>predátor.</translation>
    </message>
    <message>
        <source>dark walls that last only until the world starts again.</source>
        <translation>tmavé zdi, které vydrží jen do nového začátku prostředí.</translation>
    </message>
    <message>
        <source>Start the ants. How many steps pass before the first ant brings food home? (Chart &quot;Running totals&quot;, line &quot;food delivered&quot;.)</source>
        <translation>Spusť mravence. Kolik kroků uběhne, než první mravenec donese potravu domů? (Graf „Průběžné součty“, čára „donesená potrava“.)</translation>
    </message>
    <message>
        <source>Watch one trail from the moment it appears. Why does it grow, and why does it vanish once its food is gone?</source>
        <translation>Sleduj jednu stezku od chvíle, kdy se objeví. Proč roste a proč zmizí, když její potrava dojde?</translation>
    </message>
    <message>
        <source>Paint a wall between the nest and a patch of food. What do the ants do now? How long until they bring food again?</source>
        <translation>Namaluj zeď mezi mraveniště a ložisko potravy. Co teď mravenci dělají? Za jak dlouho zase přinesou potravu?</translation>
    </message>
    <message>
        <source>Try 10 ants and then 50 ants. Which patch is empty first? (Chart &quot;Food per patch&quot;.) Why?</source>
        <translation>Vyzkoušej 10 mravenců a pak 50 mravenců. Které ložisko je prázdné první? (Graf „Potrava v ložiscích“.) Proč?</translation>
    </message>
    <message>
        <source>Find a lost ant in the chart &quot;Ants by state&quot;. What did it lose, and how does it find its way home?</source>
        <translation>Najdi v grafu „Mravenci podle stavu“ ztraceného mravence. Co ztratil a jak najde cestu domů?</translation>
    </message>
    <message>
        <source>The world is a picture. Each colour means something: food, walls, the nest. The ants walk over it one step at a time and look for food. Press Space to start them and Space again to stop.</source>
        <translation>Prostředí je obrázek. Každá barva něco znamená: potravu, zdi, mraveniště. Mravenci po něm chodí krok za krokem a hledají potravu. Mezerníkem je spustíš a dalším mezerníkem zastavíš.</translation>
    </message>
    <message>
        <source>In the lesson view (key L) the animals are drawn as these marks, the tracks orange, the trails crimson and the places where food was taken gold.</source>
        <translation>V pohledu pro výuku (klávesa L) jsou zvířata nakreslená těmito značkami, stopy oranžově, stezky karmínově a místa, kde byla vzata potrava, zlatě.</translation>
    </message>
    <message>
        <source>Why does an ant stop at a wall, or at another ant&apos;s track?</source>
        <translation>Proč se mravenec zastaví u zdi nebo u stopy jiného mravence?</translation>
    </message>
    <message>
        <source>An ant cannot walk through a wall. It does not step on another ant&apos;s track either: every ant keeps its own track to find the way home, and a track of someone else is in its way like a wall. So it turns and tries another direction.</source>
        <translation>Mravenec neprojde zdí. Na stopu jiného mravence také nešlápne: každý mravenec si hlídá svou stopu, aby trefil domů, a cizí stopa mu stojí v cestě jako zeď. Proto se otočí a zkusí jiný směr.</translation>
    </message>
    <message>
        <source>What does &quot;lost&quot; mean?</source>
        <translation>Co znamená „ztracený“?</translation>
    </message>
    <message>
        <source>An ant that follows a trail to food can lose it, when the trail ends or is broken. It is then lost: it turns back and goes home along the trail, and starts looking for food again there.</source>
        <translation>Mravenec, který jde po stezce k potravě, ji může ztratit, když stezka skončí nebo je přerušená. Pak je ztracený: otočí se, jde po stezce domů a tam začne hledat potravu znovu.</translation>
    </message>
    <message>
        <source>Why do trails vanish?</source>
        <translation>Proč stezky mizí?</translation>
    </message>
    <message>
        <source>A trail leads to food. When an ant comes to its end and finds the food gone, it rubs the trail out on its way back, so that nobody follows it in vain. When the world starts again (a reset) all tracks and trails are wiped.</source>
        <translation>Stezka vede k potravě. Když mravenec dojde na její konec a potrava už tam není, cestou zpět stezku smaže, aby po ní nikdo nechodil zbytečně. Když prostředí začne znovu (reset), smažou se všechny stopy i stezky.</translation>
    </message>
    <message>
        <source>How to read the charts</source>
        <translation>Jak číst grafy</translation>
    </message>
    <message>
        <source>Time runs to the right, in steps. &quot;Ants by state&quot; shows how many ants look for food, carry it, follow a trail or are lost. &quot;Food and trail&quot; shows how much food is left and how long the trails are. &quot;Food per patch&quot; has a line for every patch of food. &quot;Running totals&quot; count the food brought home. F6 shows the charts on the whole screen.</source>
        <translation>Čas běží doprava, po krocích. „Mravenci podle stavu“ ukazují, kolik mravenců hledá potravu, nese ji, jde po stezce nebo je ztracených. „Potrava a stezky“ ukazují, kolik potravy zbývá a jak dlouhé jsou stezky. „Potrava v ložiscích“ má čáru pro každé ložisko potravy. „Průběžné součty“ počítají potravu donesenou domů. F6 ukáže grafy přes celou obrazovku.</translation>
    </message>
    <message>
        <source>Try it out</source>
        <translation>Vyzkoušej</translation>
    </message>
    <message>
        <source>The settings on the left say how many ants, guards and predators there are, how far an ant goes before it turns home, how often it changes direction and how long until the world starts again. Point at a setting to read what it does. A setting changes the world at once; Apply and reset starts the world again with all of them.</source>
        <translation>Nastavení vlevo říká, kolik je mravenců, stráží a predátorů, jak daleko mravenec dojde, než se vrátí domů, jak často mění směr a za jak dlouho prostředí začne znovu. Najeď myší na nastavení a přečti si, co dělá. Nastavení změní prostředí hned; Použít a resetovat spustí prostředí znovu se všemi.</translation>
    </message>
    <message>
        <source>Worksheet: how the ants find food</source>
        <translation>Pracovní list: jak mravenci hledají potravu</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Jméno:</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Třída:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Watch the ants in the lab, then answer. Write what you saw, and why you think it happens.</source>
        <translation>Sleduj mravence v laboratoři a pak odpověz. Napiš, co jsi viděl(a), a proč si myslíš, že se to děje.</translation>
    </message>
    <message>
        <source>The worksheet does not fit one page</source>
        <translation>Pracovní list se nevejde na jednu stránku</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Nelze zapsat %1</translation>
    </message>
    <message>
        <source>Worksheet saved as %1.</source>
        <translation>Pracovní list uložen jako %1.</translation>
    </message>
    <message>
        <source>Worksheet (PDF)...</source>
        <translation>Pracovní list (PDF)…</translation>
    </message>
    <message>
        <source>Save worksheet</source>
        <translation>Uložit pracovní list</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Dokumenty PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The meadow</source>
        <translation>Louka</translation>
    </message>
    <message>
        <source>The nest in the middle and food around it: the first lesson.</source>
        <translation>Mraveniště uprostřed a potrava kolem: první hodina.</translation>
    </message>
    <message>
        <source>The maze</source>
        <translation>Bludiště</translation>
    </message>
    <message>
        <source>Corridors with food in every dead end: do the ants find the way?</source>
        <translation>Chodby s potravou v každé slepé uličce: najdou mravenci cestu?</translation>
    </message>
    <message>
        <source>The river</source>
        <translation>Řeka</translation>
    </message>
    <message>
        <source>Food beyond two rivers and four bridges: which bridge wins?</source>
        <translation>Potrava za dvěma řekami a čtyřmi mosty: který most vyhraje?</translation>
    </message>
    <message>
        <source>Crumbs</source>
        <translation>Drobečky</translation>
    </message>
    <message>
        <source>Food in small crumbs all over: trails come and go quickly.</source>
        <translation>Potrava v malých drobcích všude: stezky rychle vznikají a mizí.</translation>
    </message>
    <message>
        <source>Narrow passages</source>
        <translation>Úzké průchody</translation>
    </message>
    <message>
        <source>Rock with chambers of food behind passages one pixel wide.</source>
        <translation>Skála s komůrkami potravy za průchody širokými jeden bod.</translation>
    </message>
    <message>
        <source>The great plain</source>
        <translation>Velká pláň</translation>
    </message>
    <message>
        <source>A large world with rings of food patches: zoom in and out.</source>
        <translation>Velké prostředí s kruhy plošek potravy: přibližuj a oddaluj.</translation>
    </message>
    <message>
        <source>This run was opened from a saved run: the pupils&apos; runs begin anew on its world as it was saved, not where it stands now.</source>
        <translation>Tento běh byl otevřen z uloženého běhu: běhy žáků začnou znovu na jeho prostředí, jak bylo uloženo, ne tam, kde stojí teď.</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TShareDialog</name>
    <message>
        <source>Share with the class</source>
        <translation>Sdílet se třídou</translation>
    </message>
    <message>
        <source>Pupils open this address in a browser on the same network, or scan the code: every one gets this run, prepared, and starts it with Start. The lab serves it while this window is open.</source>
        <translation>Žáci otevřou tuto adresu v prohlížeči ve stejné síti, nebo naskenují kód: každý dostane tento běh připravený a spustí ho tlačítkem Spusť. Laboratoř ho sdílí, dokud je toto okno otevřené.</translation>
    </message>
    <message>
        <source>The page hosted elsewhere:</source>
        <translation>Stránka umístěná jinde:</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Kopírovat odkaz</translation>
    </message>
</context>
</TS>
