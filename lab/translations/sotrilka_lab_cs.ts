<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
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
        <translation>kladou stopu</translation>
    </message>
    <message>
        <source>following</source>
        <translation>jdou po stopě</translation>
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
        <translation>mažou stopu</translation>
    </message>
    <message>
        <source>food</source>
        <translation>potrava</translation>
    </message>
    <message>
        <source>trail</source>
        <translation>stopa</translation>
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
        <source>food_taken</source>
        <translation>sebraná potrava</translation>
    </message>
    <message>
        <source>food_delivered</source>
        <translation>donesená potrava</translation>
    </message>
    <message>
        <source>guards_killed</source>
        <translation>padlé stráže</translation>
    </message>
    <message>
        <source>predators_killed</source>
        <translation>zabití predátoři</translation>
    </message>
    <message>
        <source>resets</source>
        <translation>resety</translation>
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
        <translation>Resetuje svět s těmito hodnotami jako tlačítko OK panelu Nastavení.</translation>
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
        <source>Ticks since reset: %1, TickCount: %2</source>
        <translation>Tiků od resetu: %1, TickCount: %2</translation>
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
        <source>Sotrilka lab: the ant colony simulation to watch, steer and paint. A run started from a load or a reset without edits is the batch runner&apos;s run, tick for tick.</source>
        <translation>Sotrilka laboratoř: simulace mraveniště k pozorování, řízení a malování. Běh spuštěný načtením nebo resetem bez úprav je tik po tiku během dávkového programu.</translation>
    </message>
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
        <source>Probability of a turn:</source>
        <translation>Pravd. změny směru:</translation>
    </message>
    <message>
        <source>The chance, in percent, that an exploring ant changes its heading.</source>
        <translation>Pravděpodobnost v procentech, že hledající mravenec změní směr.</translation>
    </message>
    <message>
        <source>Timer:</source>
        <translation>Timer:</translation>
    </message>
    <message>
        <source>Milliseconds between two ticks (unless at maximum speed).</source>
        <translation>Milisekundy mezi dvěma tiky (mimo nejvyšší rychlost).</translation>
    </message>
    <message>
        <source>Nest repaint:</source>
        <translation>Překr. mrav.:</translation>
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
        <translation>Predátoři, kteří se toulají světem.</translation>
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
        <translation>Překr. prostředí:</translation>
    </message>
    <message>
        <source>World reset period: once TickCount passes it, the world is reset (ants, tracks, trails and predators wiped, all agents seeded again).</source>
        <translation>Perioda překreslení prostředí: jakmile ji TickCount překročí, svět se resetuje (mravenci, stopy, stezky a predátoři se smažou, všichni agenti se rozmístí znovu).</translation>
    </message>
    <message>
        <source>Cannot read the PNG picture %1</source>
        <translation>Nelze přečíst obrázek PNG %1</translation>
    </message>
    <message>
        <source>The picture is too large</source>
        <translation>Obrázek je příliš velký</translation>
    </message>
    <message>
        <source>The picture has transparency; its colours would not be exact</source>
        <translation>Obrázek má průhlednost; barvy by nebyly přesné</translation>
    </message>
    <message>
        <source>The picture has more than 8 bits a channel; its colours would not be exact</source>
        <translation>Obrázek má víc než 8 bitů na kanál; barvy by nebyly přesné</translation>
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
        <source>White 0xFFFFFF: ants, guards and predators walk here. A reset keeps it.</source>
        <translation>Bílá 0xFFFFFF: chodí po ní mravenci, stráže i predátoři. Reset ji ponechá.</translation>
    </message>
    <message>
        <source>Green 0x008000: ants take it pixel by pixel and carry it home. A reset keeps what is left.</source>
        <translation>Zelená 0x008000: mravenci ji berou bod po bodu a nosí domů. Reset ponechá, co zbylo.</translation>
    </message>
    <message>
        <source>Any other colour from 0x008000 up: nothing walks through it. A reset keeps it.</source>
        <translation>Každá jiná barva od 0x008000 výše: nic jí neprojde. Reset ji ponechá.</translation>
    </message>
    <message>
        <source>0x008081: the nest disc at the centre, repainted every nest repaint period. A reset keeps it and paints the nest again.</source>
        <translation>0x008081: kotouč mraveniště uprostřed, překreslovaný s periodou překreslení mraveniště. Reset ho ponechá a namaluje znovu.</translation>
    </message>
    <message>
        <source>0x008082 to 0x0080FF: rings that guards paint around a predator they see; shade k is ring k. A reset keeps them, the nest repaint covers them.</source>
        <translation>0x008082 až 0x0080FF: kruhy, které stráže malují kolem spatřeného predátora; odstín k je kruh k. Reset je ponechá, překreslení mraveniště je zakryje.</translation>
    </message>
    <message>
        <source>1 to 250: ant n and the track it leaves, both in the value n (near black). A reset wipes them.</source>
        <translation>1 až 250: mravenec n a stopa, kterou zanechává, obojí v hodnotě n (skoro černá). Reset je smaže.</translation>
    </message>
    <message>
        <source>251 to 255: the scent trail from food to the nest, counting up toward the nest (ants 251 to 255 look the same). A reset wipes it.</source>
        <translation>251 až 255: pachová stezka od potravy k mraveništi, čísluje se směrem k mraveništi (mravenci 251 až 255 vypadají stejně). Reset ji smaže.</translation>
    </message>
    <message>
        <source>256: where an ant took food, the far end of a trail. A reset wipes it.</source>
        <translation>256: místo, kde mravenec vzal potravu, vzdálený konec stezky. Reset ho smaže.</translation>
    </message>
    <message>
        <source>0xFF0000 + k: guard k on the nest floor. A reset wipes and reseeds them.</source>
        <translation>0xFF0000 + k: stráž k na podlaze mraveniště. Reset je smaže a rozmístí znovu.</translation>
    </message>
    <message>
        <source>0x800080: a predator. A reset wipes and reseeds them.</source>
        <translation>0x800080: predátor. Reset je smaže a rozmístí znovu.</translation>
    </message>
    <message>
        <source>Other values below 0x008000: obstacles for the agents, but a reset wipes them.</source>
        <translation>Jiné hodnoty pod 0x008000: pro agenty překážka, ale reset je smaže.</translation>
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
        <source>x %1, y %2: %3 %4</source>
        <translation>x %1, y %2: %3 %4</translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::Journal</name>
    <message>
        <source>The world was painted after the run began: a batch run starts from a picture and cannot repeat an edit made later.</source>
        <translation>Prostředí bylo malováno až po začátku běhu: dávkový běh začíná z obrázku a pozdější úpravu zopakovat nemůže.</translation>
    </message>
    <message>
        <source>The world was painted over the nest or an agent: a batch run started from the edited picture would not begin the same way.</source>
        <translation>Prostředí bylo malováno přes mraveniště nebo agenta: dávkový běh z upraveného obrázku by nezačal stejně.</translation>
    </message>
</context>
</TS>
