<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>sotrilka::Settings</name>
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
        <source>Chance of a turn:</source>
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
        <source>Milliseconds between two ticks (unless at maximum speed); the speed slider of the tool bar sets it too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nest repaint period:</source>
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
        <source>World reset period: the world&apos;s reset counter counts the ticks and a predator&apos;s raid on the nest puts it back a tick; once it passes this period the world is reset (ants, tracks, trails and predators wiped, all agents seeded again).</source>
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
        <source>White #FFFFFF: ants, guards and predators walk here. A reset keeps it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green #008000: ants take it pixel by pixel and carry it home. A reset keeps what is left.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grey #808080 as painted, or any other colour of raster value 0x008000 or more: ants and guards do not walk through it. Predators do: they walk over it and put it back behind them, but where a predator is killed, or stands at a reset, free ground is left. A reset keeps the rest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Olive #818000 (raster 0x008081): the nest disc at the centre, repainted every nest repaint period. A reset keeps it and paints the nest again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Olive to orange #828000 to #FF8000 (raster 0x008082 to 0x0080FF): rings that guards paint around a predator they see; shade k is ring k. A reset keeps them, the nest repaint covers them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black to dark red #010000 to #FA0000 (raster 1 to 250): ant n and the track it leaves, both in the value n. A reset wipes them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red #FB0000 to #FF0000 (raster 251 to 255): the scent trail from food to the nest, counting up toward the nest (ants 251 to 255 look the same). A reset wipes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Near black #000100 (raster 256): where an ant took food, the far end of a trail. A reset wipes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue #0000FF, #0100FF ... (raster 0xFF0000 + k): guard k on the nest floor. A reset wipes and reseeds them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purple #800080: a predator. A reset wipes and reseeds them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other colours of raster value below 0x008000, black and pure red among them: obstacles for the agents, but a reset wipes them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x %1, y %2: %3 (raster %4) %5</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::PictureMessage</name>
    <message>
        <source>%1 is not a picture file (a folder or a device). Choose a BMP or PNG picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be opened. Check that it exists and that you may read it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be read to its end. Copy it again or choose another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture has transparency, by which its colours could change. Save it again in a paint program without transparency (as a 24-bit BMP or a PNG without alpha).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture&apos;s colours cannot be read exactly. Save it again in a paint program as a 24-bit BMP.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is too large for the lab (at most 16384 x 16384 pixels). Make it smaller in a paint program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is saved in a way the lab does not read. Save it again in a paint program as a 24-bit BMP or an ordinary PNG.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not a whole BMP or PNG picture (it is damaged, cut short or another kind of file). Save the picture again as BMP or PNG.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory for this picture. Close other programs or choose a smaller picture.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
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
        <source>resets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food (right)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food delivered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>guards killed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>predators killed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Food per patch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>patch %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TClassServer</name>
    <message>
        <source>The web page is not installed: no %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot serve on port %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TLabDocument</name>
    <message>
        <source>A stroke was taken back for want of memory after the run went on: no batch run can repeat the pixels it gave back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An edit was undone after the run went on, with too little memory for the control that paints it back: no batch run can repeat the pixels it gave back.</source>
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
        <source>Cannot write file %1: no program reads from it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory to %1; the world is as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n pixel(s) of this picture have a raster value (0x00BBGGRR) below food&apos;s 0x008000, as black, red and other colours with little green and blue do: the agents take them for obstacles, but every reset clears them to free ground, as it clears tracks and trails. Walls in grey (#808080) or any colour with more green or blue stay.</source>
        <translation>
            <numerusform>%n pixel of this picture has a raster value (0x00BBGGRR) below food&apos;s 0x008000, as black, red and other colours with little green and blue do: the agents take them for obstacles, but every reset clears them to free ground, as it clears tracks and trails. Walls in grey (#808080) or any colour with more green or blue stay.</numerusform>
            <numerusform>%n pixels of this picture have a raster value (0x00BBGGRR) below food&apos;s 0x008000, as black, red and other colours with little green and blue do: the agents take them for obstacles, but every reset clears them to free ground, as it clears tracks and trails. Walls in grey (#808080) or any colour with more green or blue stay.</numerusform>
        </translation>
    </message>
    <message>
        <source>World saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture exported as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charts saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chart saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sotrilka lab: the ant colony simulation to watch, steer and paint. Every run of the lab, with its settings, resets and paint, is the batch runner&apos;s run, tick for tick: File, Copy batch command gives the command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open se&amp;ttings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save settin&amp;gs...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings to &amp;defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Lesson view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agents as &amp;markers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Strong trails and tracks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Presentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help for pupils</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marker si&amp;ze (screen pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticks a second, from 1 to 10000; at the right end, the maximum speed (ticks back to back).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every setting back to its start-up value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running at maximum speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped (maximum speed on)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticks run: %1, since the last reset: %2, next world reset in %3 ticks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A world reset comes after the world reset period; every raid of a predator on the nest puts it off by a tick, so it can come later than the period says.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No batch command: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every setting is at its start-up value; Apply and reset to start the world with them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings of the Sotrilka lab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is over 1 MiB: no settings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 line %2: no setting %3 in its range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 line %2: no 32-bit seed %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings read from %1; the world starts again with them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Settings read from %1; the world starts again with them. %n line(s) of the batch runner&apos;s other options left to it.</source>
        <translation>
            <numerusform>Settings read from %1; the world starts again with them. %n line of the batch runner&apos;s other options left to it.</numerusform>
            <numerusform>Settings read from %1; the world starts again with them. %n lines of the batch runner&apos;s other options left to it.</numerusform>
        </translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Experiment files (*.txt);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Experiment files (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The world has painted changes that are not saved. Save them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lab ended without saving a painted world (%1). Restore it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The painted world is back; save it to keep it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How the ants find food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Who lives here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An ant looks for food. It walks straight and now and then turns at random. After a while it walks its own track back home.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An ant carrying food home. On the way it lays a scent trail, and other ants that find the trail follow it to the food.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A guard walks on the nest floor. When it sees a predator it paints alarm rings and goes to fight it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A predator roams everywhere, even over walls. It fights the guards; two guards beside it beat it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the colours mean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the settings change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help for pupils</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sotrilka lab %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open r&amp;un...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save ru&amp;n...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tick %1, world reset in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Ant&lt;/b&gt;: looks for food, goes home along its track, follows trails.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Ant with food&lt;/b&gt;: carries it home and lays a trail on the way.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Guard&lt;/b&gt;: walks on the nest and fights predators.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Predator&lt;/b&gt;: roams everywhere, even over walls.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Track&lt;/b&gt; (orange): the way an ant walked; only that ant uses it, to go home.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Trail&lt;/b&gt; (crimson): the scent from food to the nest; every ant that finds it follows it to the food.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Trail head&lt;/b&gt; (gold): where the food was taken.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The world is the run %1, no picture: save it as a picture to name it here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 line %2: no world %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the world %2 cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run saved after tick %1 in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run opened at tick %1 of %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs (*.run);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;hare with the class...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;fill food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;harts on the whole screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World reset every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ticks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The world reset period, as in the settings: a longer period lets the lesson last.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;cord the view...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording %p %</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Recorded %n frame(s) in %1.</source>
        <translation>
            <numerusform>Recorded %n frame in %1.</numerusform>
            <numerusform>Recorded %n frames in %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record the view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WebM video (*.webm);;MP4 video (*.mp4);;Animated picture (*.png *.gif)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticks to record (a frame every 4):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is best watched with these settings: %2. Take them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>free ground: everyone walks on it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>food. An ant that finds it takes one crumb and carries it home.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a wall. Ants and guards cannot go through it, predators can.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the nest. The ants bring the food here; the guards walk here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the alarm: rings the guards draw round a predator they see.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an ant and its track, the way it walked. Only that ant uses the track.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the scent trail from food to the nest. Other ants follow it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>where an ant took food: the far end of a trail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a guard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a predator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dark walls that last only until the world starts again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start the ants. How many steps pass before the first ant brings food home? (Chart &quot;Running totals&quot;, line &quot;food delivered&quot;.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch one trail from the moment it appears. Why does it grow, and why does it vanish once its food is gone?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paint a wall between the nest and a patch of food. What do the ants do now? How long until they bring food again?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try 10 ants and then 50 ants. Which patch is empty first? (Chart &quot;Food per patch&quot;.) Why?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find a lost ant in the chart &quot;Ants by state&quot;. What did it lose, and how does it find its way home?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The world is a picture. Each colour means something: food, walls, the nest. The ants walk over it one step at a time and look for food. Press Space to start them and Space again to stop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In the lesson view (key L) the animals are drawn as these marks, the tracks orange, the trails crimson and the places where food was taken gold.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Why does an ant stop at a wall, or at another ant&apos;s track?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An ant cannot walk through a wall. It does not step on another ant&apos;s track either: every ant keeps its own track to find the way home, and a track of someone else is in its way like a wall. So it turns and tries another direction.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What does &quot;lost&quot; mean?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An ant that follows a trail to food can lose it, when the trail ends or is broken. It is then lost: it turns back and goes home along the trail, and starts looking for food again there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Why do trails vanish?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A trail leads to food. When an ant comes to its end and finds the food gone, it rubs the trail out on its way back, so that nobody follows it in vain. When the world starts again (a reset) all tracks and trails are wiped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to read the charts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time runs to the right, in steps. &quot;Ants by state&quot; shows how many ants look for food, carry it, follow a trail or are lost. &quot;Food and trail&quot; shows how much food is left and how long the trails are. &quot;Food per patch&quot; has a line for every patch of food. &quot;Running totals&quot; count the food brought home. F6 shows the charts on the whole screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try it out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings on the left say how many ants, guards and predators there are, how far an ant goes before it turns home, how often it changes direction and how long until the world starts again. Point at a setting to read what it does. A setting changes the world at once; Apply and reset starts the world again with all of them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worksheet: how the ants find food</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Class:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch the ants in the lab, then answer. Write what you saw, and why you think it happens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The worksheet does not fit one page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worksheet saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worksheet (PDF)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save worksheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The meadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The nest in the middle and food around it: the first lesson.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The maze</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corridors with food in every dead end: do the ants find the way?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The river</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Food beyond two rivers and four bridges: which bridge wins?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crumbs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Food in small crumbs all over: trails come and go quickly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Narrow passages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rock with chambers of food behind passages one pixel wide.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The great plain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A large world with rings of food patches: zoom in and out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This run was opened from a saved run: the pupils&apos; runs begin anew on its world as it was saved, not where it stands now.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sotrilka::lab::TShareDialog</name>
    <message>
        <source>Share with the class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pupils open this address in a browser on the same network, or scan the code: every one gets this run, prepared, and starts it with Start. The lab serves it while this window is open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page hosted elsewhere:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
