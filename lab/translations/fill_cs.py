# SPDX-License-Identifier: GPL-3.0-or-later
# Fills the lab's Czech translations in sotrilka_lab_cs.ts from the table below, keyed by
# the English source text; run after lupdate when texts are added, for both .ts files.
import html
import re
import sys

CS = {
    "The picture has transparency; its colours would not be exact":
        "Obrázek má průhlednost; barvy by nebyly přesné",
    "The picture has more than 8 bits a channel; its colours would not be exact":
        "Obrázek má víc než 8 bitů na kanál; barvy by nebyly přesné",
    "ticks": "tiky",
    "Cannot write %1: %2": "Nelze zapsat %1: %2",
    "&Open world...": "&Otevřít prostředí...",
    "&Save world...": "&Uložit prostředí...",
    "&Export picture...": "&Exportovat obrázek...",
    "Copy &batch command": "Kopírovat &dávkový příkaz",
    "&Quit": "&Konec",
    "One &step": "Jeden &krok",
    "&100 steps": "&100 kroků",
    "&Reset": "&Reset",
    "&Maximum speed": "&Nejvyšší rychlost",
    "&Ants only": "&Jen mravenci",
    "S&eed...": "&Semínko...",
    "Zoom &in": "&Přiblížit",
    "Zoom &out": "&Oddálit",
    "&Fit": "&Celé",
    "&1:1": "&1:1",
    "&Colour guide": "&Průvodce barvami",
    "&About": "&O programu",
    "Look and pan": "Prohlížet a posouvat",
    "Brush": "Štětec",
    "Filled rectangle": "Vyplněný obdélník",
    "Paint food": "Malovat potravu",
    "Paint obstacle": "Malovat překážku",
    "Paint free ground": "Malovat volnou plochu",
    "&Undo": "&Zpět",
    "&Redo": "&Znovu",
    "&File": "&Soubor",
    "Open e&xample world": "Otevřít &ukázkové prostředí",
    "&Edit": "Úp&ravy",
    "&Simulation": "&Simulace",
    "&View": "&Zobrazení",
    "&Language": "&Jazyk",
    "&Help": "&Nápověda",
    "Tools": "Nástroje",
    "Brush size:": "Velikost štětce:",
    "Settings": "Nastavení",
    "Charts": "Grafy",
    "Legend": "Legenda",
    "Apply and reset": "Použít a resetovat",
    "Resets the world with the settings, as the settings panel's OK button does.":
        "Resetuje svět s těmito hodnotami jako tlačítko OK panelu Nastavení.",
    "Seed:": "Semínko:",
    "Restart": "Znovu spustit",
    "Loads the world again with this random seed.": "Načte prostředí znovu s tímto semínkem náhody.",
    "Export CSV...": "Exportovat CSV...",
    "Export PNG...": "Exportovat PNG...",
    "Highlight these pixels in the view": "Zvýraznit tyto body v zobrazení",
    "Sotrilka lab": "Sotrilka laboratoř",
    "S&top": "&Zastav",
    "S&tart": "S&pusť",
    "Puts the batch runner's command that repeats this view on the clipboard.":
        "Vloží do schránky příkaz dávkového běhu, který zopakuje tento pohled.",
    "Batch command copied.": "Dávkový příkaz zkopírován.",
    "Running": "Běží",
    "Stopped": "Zastaveno",
    "Ticks since reset: %1, TickCount: %2": "Tiků od resetu: %1, TickCount: %2",
    "%1 ticks/s": "%1 tiků/s",
    "Zoom %1 %": "Zvětšení %1 %",
    "Open world": "Otevřít prostředí",
    "Pictures (*.bmp *.png)": "Obrázky (*.bmp *.png)",
    "Save world": "Uložit prostředí",
    "Bitmaps (*.bmp)": "Bitmapy (*.bmp)",
    "Export picture": "Exportovat obrázek",
    "PNG pictures (*.png)": "Obrázky PNG (*.png)",
    "Seed": "Semínko",
    "Random seed (the world is loaded again):": "Semínko náhody (prostředí se načte znovu):",
    "Export CSV": "Exportovat CSV",
    "CSV files (*.csv)": "Soubory CSV (*.csv)",
    "Export PNG": "Exportovat PNG",
    "Colour guide": "Průvodce barvami",
    "About Sotrilka lab": "O laboratoři Sotrilka",
    "Free ground": "Volná plocha",
    "Food": "Potrava",
    "Obstacle": "Překážka",
    "Nest floor": "Podlaha mraveniště",
    "Alarm shades": "Odstíny poplachu",
    "Ants and their tracks": "Mravenci a jejich stopy",
    "Trail marks": "Značky stezky",
    "Trail head": "Konec stezky",
    "Guards": "Stráže",
    "Predators": "Predátoři",
    "Other dark colours": "Jiné tmavé barvy",
    "free ground": "volná plocha",
    "food": "potrava",
    "obstacle": "překážka",
    "nest floor": "podlaha mraveniště",
    "alarm shade %1": "odstín poplachu %1",
    "ant or track of ant %1": "mravenec nebo stopa mravence %1",
    "trail mark %1": "značka stezky %1",
    "trail head": "konec stezky",
    "guard %1": "stráž %1",
    "predator": "predátor",
    "obstacle that a reset wipes": "překážka, kterou reset smaže",
    "exploring": "hledá",
    "returning": "vrací se",
    "laying a trail": "klade stezku",
    "following a trail": "jde po stezce",
    "carrying food": "nese potravu",
    "lost": "ztracený",
    "erasing a trail": "maže stezku",
    "ant %1 %2, heading %3": "mravenec %1 %2, směr %3",
    "guard %1 answering an alarm": "stráž %1 odpovídá na poplach",
    "guard %1 patrolling": "stráž %1 hlídkuje",
    "predator %1, fight ticks %2": "predátor %1, tiky souboje %2",
    "x %1, y %2: %3 %4": "x %1, y %2: %3 %4",
    "Ants by state": "Mravenci podle stavu",
    "Food and trail": "Potrava a stezky",
    "Guards and predators": "Stráže a predátoři",
    "Running totals": "Průběžné součty",
    "Cannot read the PNG picture %1": "Nelze přečíst obrázek PNG %1",
    "The picture is too large": "Obrázek je příliš velký",
    # The settings panel's own captions.
    "Number of ants:": "Počet mravenců:",
    "Action radius:": "Akční radius:",
    "Probability of a turn:": "Pravd. změny směru:",
    "Timer:": "Timer:",
    "Nest repaint:": "Překr. mrav.:",
    "Number of guards:": "Počet stráží:",
    "Number of predators:": "Počet predátorů:",
    "Length of a fight:": "Délka souboje:",
    "Nest radius:": "Poloměr mraveniště:",
    "World reset period:": "Překr. prostředí:",
}

# Texts whose Czech differs by where they stand: the charts' legend counts ants.
CS_IN_CONTEXT = {
    "sotrilka::lab::TChartsPanel": {
        "exploring": "hledají",
        "returning": "vracejí se",
        "laying": "kladou stopu",
        "following": "jdou po stopě",
        "carrying": "nesou potravu",
        "lost": "ztracení",
        "erasing": "mažou stopu",
        "food": "potrava",
        "trail": "stopa",
        "guards": "stráže",
        "responding": "stráže v poplachu",
        "predators": "predátoři",
        "food_taken": "sebraná potrava",
        "food_delivered": "donesená potrava",
        "guards_killed": "padlé stráže",
        "predators_killed": "zabití predátoři",
        "resets": "resety",
    },
}

PREFIX = {
    "Sotrilka lab: the ant": "Sotrilka laboratoř: simulace mraveniště k pozorování, řízení a malování. Běh spuštěný načtením nebo resetem bez úprav je tik po tiku během dávkového programu.",
    "White 0xFFFFFF": "Bílá 0xFFFFFF: chodí po ní mravenci, stráže i predátoři. Reset ji ponechá.",
    "Green 0x008000": "Zelená 0x008000: mravenci ji berou bod po bodu a nosí domů. Reset ponechá, co zbylo.",
    "Any other colour": "Každá jiná barva od 0x008000 výše: nic jí neprojde. Reset ji ponechá.",
    "0x008081:": "0x008081: kotouč mraveniště uprostřed, překreslovaný s periodou překreslení mraveniště. Reset ho ponechá a namaluje znovu.",
    "0x008082 to": "0x008082 až 0x0080FF: kruhy, které stráže malují kolem spatřeného predátora; odstín k je kruh k. Reset je ponechá, překreslení mraveniště je zakryje.",
    "1 to 250:": "1 až 250: mravenec n a stopa, kterou zanechává, obojí v hodnotě n (skoro černá). Reset je smaže.",
    "251 to 255:": "251 až 255: pachová stezka od potravy k mraveništi, čísluje se směrem k mraveništi (mravenci 251 až 255 vypadají stejně). Reset ji smaže.",
    "256:": "256: místo, kde mravenec vzal potravu, vzdálený konec stezky. Reset ho smaže.",
    "0xFF0000 + k:": "0xFF0000 + k: stráž k na podlaze mraveniště. Reset je smaže a rozmístí znovu.",
    "0x800080:": "0x800080: predátor. Reset je smaže a rozmístí znovu.",
    "Other values below": "Jiné hodnoty pod 0x008000: pro agenty překážka, ale reset je smaže.",
    "The world was painted after": "Prostředí bylo malováno až po začátku běhu: dávkový běh začíná z obrázku a pozdější úpravu zopakovat nemůže.",
    "The world was painted over": "Prostředí bylo malováno přes mraveniště nebo agenta: dávkový běh z upraveného obrázku by nezačal stejně.",
    "How many ants": "Kolik mravenců se pohybuje; ubraní zůstanou stát až do dalšího resetu.",
    "Exploring steps": "Počet kroků hledání, po kterých se mravenec vrací po své stopě domů.",
    "The chance, in percent": "Pravděpodobnost v procentech, že hledající mravenec změní směr.",
    "Milliseconds between": "Milisekundy mezi dvěma tiky (mimo nejvyšší rychlost).",
    "Nest repaint period": "Perioda překreslení mraveniště: každých tolik tiků se kotouč mraveniště namaluje znovu přes vše, co na něm leží.",
    "Guards that patrol": "Stráže, které hlídkují na podlaze mraveniště.",
    "Predators that roam": "Predátoři, kteří se toulají světem.",
    "Ticks a predator": "Počet tiků, po které predátor bojuje se stráží, než stráž padne.",
    "Radius of the nest": "Poloměr kotouče mraveniště; projeví se při příštím překreslení mraveniště.",
    "World reset period:": "Perioda překreslení prostředí: jakmile ji TickCount překročí, svět se resetuje (mravenci, stopy, stezky a predátoři se smažou, všichni agenti se rozmístí znovu).",
}


def translate(source, context=""):
    if source in CS_IN_CONTEXT.get(context, {}):
        return CS_IN_CONTEXT[context][source]
    if source in CS:
        return CS[source]
    for prefix, text in PREFIX.items():
        if source.startswith(prefix) and source != "World reset period:":
            return text
    return None


# lupdate's parser does not place member functions defined under "namespace a::b" in their
# class; their texts belong to the qualified class name that tr() uses at run time.
def merge_contexts(text):
    contexts = re.findall(r"<context>\s*<name>(.*?)</name>(.*?)</context>", text, flags=re.S)
    merged = {}
    for name, body in contexts:
        if "::" not in name and name.startswith("T"):
            name = "sotrilka::lab::" + name
        merged.setdefault(name, []).append(body)
    out = []
    for name, bodies in merged.items():
        seen = set()
        messages = []
        for body in bodies:
            for message in re.findall(r"<message>.*?</message>", body, flags=re.S):
                key = re.search(r"<source>(.*?)</source>", message, flags=re.S).group(1)
                if key not in seen:
                    seen.add(key)
                    messages.append("    " + message)
        out.append("<context>\n    <name>%s</name>\n%s\n</context>" % (name, "\n".join(messages)))
    head = text[: text.index("<context>")]
    return head + "\n".join(out) + "\n</TS>\n"


def main(path):
    text = merge_contexts(open(path, encoding="utf-8").read())
    missing = []

    def fill(match):
        source = html.unescape(match.group(1))
        context = re.findall(r"<name>(.*?)</name>", text[: match.start()])
        cs = translate(source, context[-1] if context else "") if path.endswith("_cs.ts") else None
        if cs is None and path.endswith("_en.ts"):
            return match.group(0)
        if cs is None:
            missing.append(source)
            return match.group(0)
        return "<source>%s</source>\n        <translation>%s</translation>" % (
            match.group(1), html.escape(cs, quote=False))

    text = re.sub(r"<source>(.*?)</source>\s*<translation[^>]*>.*?</translation>", fill, text,
                  flags=re.S)
    open(path, "w", encoding="utf-8").write(text)
    if path.endswith("_en.ts"):
        return 0
    for source in missing:
        print("untranslated:", source, file=sys.stderr)
    return 1 if missing else 0


sys.exit(main(sys.argv[1]))
