<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>sotrilka::lab::TChartsPanel</name>
    <message>
        <source>ticks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ants by state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Food and trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guards and predators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running totals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exploring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>returning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>laying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>following</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>carrying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>erasing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>guards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>predators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food_taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food_delivered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>guards_killed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>predators_killed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>resets</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TLabWindow</name>
    <message>
        <source>&amp;Open world...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save world...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export picture...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;batch command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One &amp;step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;100 steps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Maximum speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ants only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;eed...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;1:1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Colour guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look and pan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filled rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paint food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paint obstacle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paint free ground</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open e&amp;xample world</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply and reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resets the world with the settings, as the settings panel&apos;s OK button does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loads the world again with this random seed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export PNG...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight these pixels in the view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sotrilka lab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;tart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puts the batch runner&apos;s command that repeats this view on the clipboard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch command copied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticks since reset: %1, TickCount: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ticks/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom %1 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open world</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures (*.bmp *.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save world</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random seed (the world is loaded again):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export PNG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colour guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Sotrilka lab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sotrilka lab: the ant colony simulation to watch, steer and paint. A run started from a load or a reset without edits is the batch runner&apos;s run, tick for tick.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of ants:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many ants move; fewer ants stand where they were until the next reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exploring steps after which an ant walks its track back home.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Probability of a turn:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chance, in percent, that an exploring ant changes its heading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Milliseconds between two ticks (unless at maximum speed).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nest repaint:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nest repaint period: every this many ticks the nest disc is painted again over whatever lies on it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of guards:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guards that patrol the nest floor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of predators:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Predators that roam the world.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length of a fight:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticks a predator fights a guard before the guard is lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nest radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radius of the nest disc; shows at the next nest repaint.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World reset period:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World reset period: once TickCount passes it, the world is reset (ants, tracks, trails and predators wiped, all agents seeded again).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read the PNG picture %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture has transparency; its colours would not be exact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture has more than 8 bits a channel; its colours would not be exact</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sotrilka::lab</name>
    <message>
        <source>Free ground</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obstacle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nest floor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm shades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ants and their tracks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trail marks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trail head</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Predators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other dark colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White 0xFFFFFF: ants, guards and predators walk here. A reset keeps it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green 0x008000: ants take it pixel by pixel and carry it home. A reset keeps what is left.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any other colour from 0x008000 up: nothing walks through it. A reset keeps it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0x008081: the nest disc at the centre, repainted every nest repaint period. A reset keeps it and paints the nest again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0x008082 to 0x0080FF: rings that guards paint around a predator they see; shade k is ring k. A reset keeps them, the nest repaint covers them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 to 250: ant n and the track it leaves, both in the value n (near black). A reset wipes them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>251 to 255: the scent trail from food to the nest, counting up toward the nest (ants 251 to 255 look the same). A reset wipes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>256: where an ant took food, the far end of a trail. A reset wipes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0xFF0000 + k: guard k on the nest floor. A reset wipes and reseeds them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0x800080: a predator. A reset wipes and reseeds them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other values below 0x008000: obstacles for the agents, but a reset wipes them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>free ground</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>obstacle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nest floor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alarm shade %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ant or track of ant %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>trail mark %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>trail head</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>guard %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>predator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>obstacle that a reset wipes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exploring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>returning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>laying a trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>following a trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>carrying food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>erasing a trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ant %1 %2, heading %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>guard %1 answering an alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>guard %1 patrolling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>predator %1, fight ticks %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x %1, y %2: %3 %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::Journal</name>
    <message>
        <source>The world was painted after the run began: a batch run starts from a picture and cannot repeat an edit made later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The world was painted over the nest or an agent: a batch run started from the edited picture would not begin the same way.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
