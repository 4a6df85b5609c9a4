#!/usr/bin/env python3
"""Keeps the rules of the tree's structure that no compiler checks.

Each rule has a name; a fault names the rule, the file and line, and what
broke it:
  shape-kind-switch   no `switch` on a shape kind: what differs per kind is a
                      method of its `Shape` object (construct/shape.h).
  unit-constant       the model units per millimetre are declared once, in
                      model/units.h (`kModelUnitsPerMm`).
  stage-facts         outside canvas/tools no code lists `edit_mode` stages
                      (a switch, a chain of three or more stages) or tests a
                      range of them: a tool answers for its stages
                      (canvas/tools/tool_stages.h). Stage values are opaque.
  edit-modes-listed   every `EditMode` enumerator is in `kEditModes`, so that
                      the stage table's test sees each one.
  nested-event-loop   computing code (the core library's folders) runs no
                      nested event loop: no processEvents, no QEventLoop, no
                      exec() of a loop, no turn of the link's pump: its waits
                      are machine tasks that suspend. The machine side
                      (MACHINE_STEP_FOLDERS) neither asks the user: a message
                      box, a choice or a cancellable progress runs the
                      window's loop in the middle of a step; it tells through
                      the link's notices (controller/machine_notices.h).
  widget-in-core      no widget header in a core or render file (the rule of
                      layers_check.py, named here too).
  bar-in-commands     the main window's command files (COMMAND_FILES) include
                      no input bar's own header: a bar registers its
                      commands (editor/menu_commands.h, CommandRows), its
                      values (CommandState::bar) and its widget
                      (bars/bar_host.h, BarWidget) from its own files.
  session-state-writer
                      the machine session owns its state (SESSION_FIELDS:
                      the gate `fraes_abbruch`, `job_running`, `job_active`,
                      `referenzfahrt_flag`, `endschalter_aktiv`, the hold,
                      the sequence): outside SESSION_FILES (the session and
                      its owner, MillingState) nothing writes one, reaches
                      its private members, casts the session's constness or
                      type away or copies bytes over it, nor builds a
                      MachineSession (a temporary, a value, a member, a
                      container's element, a derived class). The session's
                      class names no friend but its owner, and no file
                      redefines `private` or `class`. Tests too drive the
                      session through its transitions.
  bar-list            no code but the table of bars (editor/input_bars.h)
                      lists input bars (a braced list of two or more) or
                      pairs a shape kind with a bar: a bar's row says the
                      shape it shows and on which occasions it closes, and
                      the commands ask it (close_bars, bar_of_shape).
  window-registry     no window is kept in a file-scope pointer: the main
                      window owns the windows it opens (a member beside
                      `milling_window`) and hands them to whoever needs them.
  task-reference-parameter
                      a function or lambda returning a MachineTask takes no
                      parameter a temporary binds to (`const T&`, `T&&`): the
                      sequence outlives the caller's full expression once it
                      waits. It takes a copy; a plain reference only names
                      what outlives the sequence (the sink, the tasks). A
                      lambda that is a sequence captures nothing: its
                      captures live in the closure, which may go first.
  start-permission    whether the machine may start is the machine session's
                      one answer (`machine_may_start`, controller/
                      machine_session.h) that every start asks: outside the
                      session, the link's port evaluation and the task
                      mechanism (HOLD_FILES), no code reads the alarms and
                      holds themselves (`emergency_latched`,
                      `endschalter_aktiv`, `limit_latched`, `alarm_held`, the
                      session's `hold()`), beyond the named sites of today
                      that are no start (HOLD_SITES: a running sequence's own
                      fault, the operator's free run).
  await-in-condition  a machine sequence that declares no variable of its
                      own awaits in no condition of an if, while, switch or
                      for: GCC 12.2 places that condition's hidden variable
                      ahead of the frame's resume pointer, and the frame's
                      handle then finds the promise 8 bytes off. The answer
                      goes into a local first.

Usage: structure_check.py SOURCE_DIR QT_INCLUDE_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers_check  # noqa: E402

# The files a new input bar used to edit; it now registers itself instead.
COMMAND_FILES = {
    "mainwindow/main_window_commands.cpp",
    "editor/menu_commands.h",
    "editor/menu_commands.cpp",
    "editor/toolbar_commands.h",
    "editor/toolbar_commands.cpp",
    "editor/command_layer.h",
    "editor/command_layer.cpp",
}
# A bar's own header: its widget in bars/ (not the host the bars share) or
# its actions, state and values in editor/.
BAR_HEADER = re.compile(
    r'^\s*#\s*include\s*"((?:bars/(?!bar_host\.h|number_field\.h)\w+|editor/(?!input_bars\.h)\w*_bars?(?:_\w+)?)\.h)"'
)
WINDOW_REGISTRY = re.compile(r"^(?:static\s+)?QPointer<[\w:]+>\s+\w+\s*(?:;|=|\{)")
BAR_LIST = re.compile(r"\{\s*(?:InputBar|ShapeKind)::\w+\s*,\s*InputBar::\w+")
BAR_TABLE = "editor/input_bars.h"
SESSION_FILES = {"controller/machine_session.h", "controller/machine_session.cpp", "controller/milling_state.h"}
SESSION_OWNER = "controller/milling_state.h"
SESSION_FIELDS = r"(?:fraes_abbruch|job_running|job_active|referenzfahrt_flag|endschalter_aktiv|gate_closed_by_alarm)"
ASSIGNS = r"(?:=(?!=)|[-+*/%&|^]=|<<=|>>=|\+\+|--)"
SESSION_BREACHES = [
    (re.compile(rf"(?:\.|->)\s*{SESSION_FIELDS}_?\s*(?:\(\s*\)\s*)?{ASSIGNS}"), "writes a session field"),
    (re.compile(rf"(?:\+\+|--)\s*[\w.>\-\s]*(?:\.|->)\s*{SESSION_FIELDS}_?\b"), "writes a session field"),
    (re.compile(r"\bsession\s*(?:\.|->)\s*(?:hold|sequence)_?\s*(?:\(\s*\)\s*)?" + ASSIGNS), "writes a session field"),
    (re.compile(r"(?:\.|->)\s*session\s*=(?!=)"), "assigns the session"),
    (re.compile(rf"\b{SESSION_FIELDS}_\b|(?:\bsession\s*(?:\.|->)|\bMachineSession::)\s*(?:hold|sequence)_\b"),
     "reaches the session's private state"),
    (re.compile(r"\b(?:const_cast|reinterpret_cast|bit_cast|launder|memcpy|memmove|memset)\b[^;]*\b(?:session|MachineSession)\b"),
     "casts or copies over the session"),
    (re.compile(r"\bnew\s*\([^)]*\bsession\b"), "builds over the session"),
    (re.compile(r"\bMachineSession\s*[({]|\bMachineSession\s+[A-Za-z_]\w*\s*(?:[;({=\[,)]|$)|\bnew\s+MachineSession\b"
                r"|<\s*(?:const\s+)?MachineSession\s*[>,]|:\s*(?:(?:public|protected|private|virtual)\s+)*MachineSession\b\s*[{,]"),
     "builds a MachineSession (there is one, its owner's)"),
]
HOLD_FILES = {
    "controller/machine_session.h",
    "controller/machine_session.cpp",
    "controller/milling_state.h",
    "controller/controller_link.h",
    "controller/port_states.cpp",
    "controller/dispatcher.cpp",
    "controller/machine_task.h",
    "controller/machine_task.cpp",
}
# Reads of a hold that decide no start: the function that may, per file.
HOLD_SITES = {
    ("controller/reference_run.cpp", "ReferenceRun::free_run"),  # the operator's act for the limit switch
    ("controller/reference_run.cpp", "ReferenceRun::referenzfahrt"),  # a switch of its own already hit
    ("controller/motor_test.cpp", "MotorTest::faulted"),  # the running test's fault
    ("controller/job_link.cpp", "LinkJobPort::abort_job"),  # the job's end names the alarm that ended it
    ("controller/milling_connection.cpp", "MillingConnection::connect_controller"),  # keeps an alarm's stop
}
HOLD_READ = re.compile(
    r"\b(?:emergency_latched|endschalter_aktiv|limit_latched|alarm_held)\s*\(\s*\)|\bsession\s*(?:\.|->)\s*hold\s*\(\s*\)"
)
REDEFINED_ACCESS = re.compile(r"^[ \t]*#[ \t]*define\s+(?:private|protected|class)\b", re.M)
NESTED_LOOP = re.compile(r"\bprocessEvents\b|\bQEventLoop\b|\bexec\(\)|\bpump\(\)|\bpump_events\(\)")
# The user's questions through UserPort (or the message box itself), each of
# which waits in a loop of the window's.
MODAL_CALL = re.compile(r"\b(?:message_box3?|choice|cancellable_progress|MsgBox[23])\s*\(")
MACHINE_STEP_FOLDERS = {"controller"}
UNIT_CONSTANT = re.compile(r"\b(?:constexpr|const)\b[^=;()]*\b(k?\w*[Uu]nits_?[Pp]er_?[Mm]m\w*)\s*[={]")
SHAPE_CASE = re.compile(r"\bcase\s+ShapeKind::")
USING_ENUM = re.compile(r"\busing\s+enum\s+(\w+)\s*;")
RELATIONAL = r"(?:<=|>=|<(?!<)|>(?!>))"
# A function head at the start of a line: the last name before the first
# parenthesis (Class::name or name), not a call statement.
FUNCTION_HEAD = re.compile(r"^(?![\s#}]|return\b|if\b|for\b|while\b|switch\b)[^;=]*?\b((?:\w+::)*~?\w+)\s*\(")

SOURCE_EXT = (".cpp", ".h")
SKIP_DIRS = ("build", ".")


def sources(root, tops=None):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(SKIP_DIRS))
        if tops and rel != "." and rel.split(os.sep)[0] not in tops:
            continue
        for f in sorted(filenames):
            if f.endswith(SOURCE_EXT):
                yield os.path.normpath(os.path.join(rel, f))


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def strip_comments(text):
    """The text with comments and string literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not text[i - 1 : i].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def edit_mode_names(root):
    text = read(root, "state/edit_mode.h")
    body = re.search(r"enum class EditMode[^{]*\{(.*?)\};", text, re.S).group(1)
    enumerators = re.findall(r"^\s*(\w+)\s*=", strip_comments(body), re.M)
    listed = re.search(r"kEditModes\[\]\s*=\s*\{(.*?)\};", text, re.S)
    return enumerators, set(re.findall(r"EditMode::(\w+)", listed.group(1))) if listed else set()


def function_at(lines, index):
    """The function that line `index` (0-based) lies in, by the nearest head above it."""
    for k in range(index, -1, -1):
        m = FUNCTION_HEAD.match(lines[k])
        if m:
            return m.group(1)
    return "?"


def statements(code):
    """(first line, text) of each statement, split at ; { and }."""
    line, start = 1, 1
    buf = []
    for c in code:
        if c in ";{}":
            yield start, "".join(buf)
            buf = []
            start = line + (c == "\n")
        else:
            if not buf and c.isspace():
                start = line + (c == "\n")
            buf.append(c)
        if c == "\n":
            line += 1
    yield start, "".join(buf)


TASK_RETURN = re.compile(r"\bMachineTask\s*<")
LAMBDA_TASK = re.compile(r"\)\s*(?:mutable\s*)?(?:noexcept\s*)?->\s*MachineTask\s*<")
FUNCTION_NAME = re.compile(r"\s+((?:\w+::)*\w+)\s*\(")
AFTER_PARAMETERS = re.compile(r"(?:\s|\bconst\b|\boverride\b|\bfinal\b|\bnoexcept\b)*([{;=])")
CONDITION_HEAD = re.compile(r"\b(?:if|while|switch|for)\s*\(")
LAMBDA_BODY = re.compile(
    r"\[[^\[\]]*\]\s*(?:\((?:[^()]|\([^()]*\))*\))?\s*(?:mutable\s*)?(?:noexcept\s*)?(?:->\s*[^{;]+?)?\s*\{"
)
NOT_A_DECLARATION = {
    "return", "co_return", "co_await", "co_yield", "else", "case", "default", "goto", "delete", "throw", "new",
    "break", "continue", "do", "if", "for", "while", "switch", "using", "typedef", "try", "catch",
}
DECLARATION = re.compile(
    r"(?:(?:const|constexpr|static|thread_local|volatile|unsigned|signed|long|short)\s+)*((?:::)?(?:\w+::)*\w+)\s*"
    r"(?:<.*>)?\s*(?:const\s*)?(?:[*&]+\s*|\s+)(?:const\s+)?(?:\[[^\]]*\]|[A-Za-z_]\w*)\s*(?:=(?!=)|\(|\{|\[|,|:|$)",
    re.S,
)


def balanced(code, i):
    """The index after the bracket that closes the one at code[i]."""
    pairs = {"(": ")", "<": ">", "{": "}", "[": "]"}
    opening, closing = code[i], pairs[code[i]]
    depth = 0
    for j in range(i, len(code)):
        if code[j] == opening:
            depth += 1
        elif code[j] == closing:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(code)


def parameters(text):
    """The parameters of a parameter list's inside, split at its own commas."""
    out, depth, start = [], 0, 0
    for j, c in enumerate(text):
        if c in "(<{[":
            depth += 1
        elif c in ")>}]":
            depth -= 1
        elif c == "," and depth == 0:
            out.append(text[start:j])
            start = j + 1
    out.append(text[start:])
    return [p.strip() for p in out if p.strip()]


def binds_temporary(parameter):
    """Whether a temporary binds to the parameter: a const or rvalue reference
    of its own (not one inside a template's or a function type's arguments)."""
    flat = re.sub(r"<[^<>]*>|\([^()]*\)", "", parameter.split("=")[0])
    flat = re.sub(r"<[^<>]*>|\([^()]*\)", "", flat)
    return "&&" in flat or (re.search(r"\bconst\b", flat) is not None and "&" in flat)


def task_functions(code):
    """(line, name, parameter text, body or None, the body's line) of each
    function and lambda returning a MachineTask."""
    for m in TASK_RETURN.finditer(code):
        end = balanced(code, m.end() - 1)
        head = FUNCTION_NAME.match(code, end)
        if not head:
            continue
        open_paren = head.end() - 1
        close = balanced(code, open_paren)
        after = AFTER_PARAMETERS.match(code, close)
        body, at = None, after.end() - 1 if after else 0
        if after and after.group(1) == "{":
            body = code[at : balanced(code, at)]
        line = code.count("\n", 0, m.start()) + 1
        yield line, head.group(1), code[open_paren + 1 : close - 1], body, code.count("\n", 0, at) + 1
    for m in LAMBDA_TASK.finditer(code):
        depth, j = 0, m.start()
        while j >= 0:
            depth += {")": 1, "(": -1}.get(code[j], 0)
            if depth == 0:
                break
            j -= 1
        end = balanced(code, m.end() - 1)
        brace = re.match(r"\s*\{", code[end:])
        at = end + brace.end() - 1 if brace else end
        body = code[at : balanced(code, at)] if brace else None
        capture = re.search(r"\[([^\[\]]*)\]\s*$", code[:j])
        name = "a lambda" if not capture or not capture.group(1).strip() else f"a lambda capturing [{capture.group(1)}]"
        yield code.count("\n", 0, j) + 1, name, code[j + 1 : m.start()], body, code.count("\n", 0, at) + 1


def declares_a_variable(body):
    """Whether a function body declares a variable of its own (its lambdas'
    bodies aside): a statement at parenthesis depth 0, a for's start or a
    condition that reads as a declaration."""
    inner = body[1:-1]
    for m in reversed(list(LAMBDA_BODY.finditer(inner))):
        close = balanced(inner, m.end() - 1)
        inner = inner[: m.end()] + re.sub(r"[^\n]", " ", inner[m.end() : close - 1]) + inner[close - 1 :]
    pieces, depth, start = [], 0, 0
    for j, c in enumerate(inner):
        if c == "(":
            depth += 1
            if re.search(r"\b(?:for|if|switch|while)\s*$", inner[start:j]):
                pieces.append(inner[j + 1 :].split(";")[0])
        elif c == ")":
            depth -= 1
        elif c in ";{}" and depth == 0:
            pieces.append(inner[start:j])
            start = j + 1
    pieces.append(inner[start:])
    for piece in pieces:
        m = DECLARATION.match(piece.strip())
        if m and m.group(1) not in NOT_A_DECLARATION:
            return True
    return False


def check_tasks(path, code, faults):
    for line, name, params, body, body_line in task_functions(code):
        if name.startswith("a lambda capturing"):
            faults.append(
                f"task-reference-parameter: {path}:{line}: {name}: a machine sequence's lambda captures nothing; "
                "pass what it needs as parameters"
            )
        for p in parameters(params):
            if binds_temporary(p):
                faults.append(
                    f"task-reference-parameter: {path}:{line}: {name} takes '{' '.join(p.split())}': a machine "
                    "sequence takes its parameters by value (a plain reference only to what outlives it)"
                )
        if body is None or declares_a_variable(body):
            continue
        for m in CONDITION_HEAD.finditer(body):
            condition = body[m.end() - 1 : balanced(body, m.end() - 1)]
            if re.search(r"\bco_await\b", condition):
                number = body_line + body.count("\n", 0, m.start())
                faults.append(
                    f"await-in-condition: {path}:{number}: {name} awaits in a condition and declares no variable "
                    "(GCC 12.2 lays out such a frame wrongly): put the answer into a local first"
                )


def check_session(path, code, faults):
    for m in REDEFINED_ACCESS.finditer(code):
        faults.append(
            f"session-state-writer: {path}:{code.count(chr(10), 0, m.start()) + 1}: redefines an access keyword: "
            f"{m.group(0).strip()}"
        )
    if path == SESSION_OWNER:
        head = re.search(r"\bclass\s+MachineSession\b[^;{]*\{", code)
        body = code[head.end() - 1 : balanced(code, head.end() - 1)] if head else ""
        for m in re.finditer(r"\bfriend\b[^;]*;", body):
            if not re.fullmatch(r"friend\s+struct\s+MillingState\s*;", " ".join(m.group(0).split())):
                number = code.count("\n", 0, head.end() - 1 + m.start()) + 1
                faults.append(
                    f"session-state-writer: {path}:{number}: the session names a friend beside its owner: "
                    f"{' '.join(m.group(0).split())}"
                )
    if path in SESSION_FILES:
        return
    for number, text in enumerate(code.split("\n"), 1):
        for pattern, what in SESSION_BREACHES:
            if pattern.search(text):
                faults.append(
                    f"session-state-writer: {path}:{number}: {what} outside the machine session ({text.strip().rstrip(';')}): "
                    "ask the session for a transition (controller/milling_state.h)"
                )
                break


def check_stage_facts(path, code, modes, faults, lists=True):
    qualified = r"EditMode::(" + "|".join(modes) + r")\b"
    bare = r"\b(" + "|".join(modes) + r")\b"
    enum_open = "EditMode" in USING_ENUM.findall(code)
    stage = rf"(?:{qualified}|{bare})" if enum_open else qualified
    for number, line in enumerate(code.split("\n"), 1):
        if re.search(rf"{RELATIONAL}\s*{stage}|{stage}\s*{RELATIONAL}", line):
            faults.append(f"stage-facts: {path}:{number}: a range of stages: {line.strip()}")
        if re.search(r"\bcase\s+" + stage, line):
            faults.append(f"stage-facts: {path}:{number}: a switch on the stage: {line.strip()}")
    for number, text in statements(code) if lists else ():
        found = set(re.findall(qualified, text))
        if enum_open:
            found |= {m for m in re.findall(bare, text) if re.search(rf"==\s*{m}\b|\b{m}\s*==|\b{m}\s*,", text)}
        if len(found) >= 3:
            faults.append(
                f"stage-facts: {path}:{number}: a list of stages ({', '.join(sorted(found))}): "
                "ask the stage's tool (canvas/tools/tool_stages.h)"
            )


def check(root, qt_include):
    faults = []
    modes, listed = edit_mode_names(root)
    for name in modes:
        if name not in listed:
            faults.append(f"edit-modes-listed: state/edit_mode.h: EditMode::{name} is missing from kEditModes")
    layers = layers_check.read_layers(root)
    core = {folder for folder, library in layers.items() if library == "core"}

    for path in sources(root):
        code = strip_comments(read(root, path))
        lines = code.split("\n")
        folder = os.path.dirname(path)
        for number, line in enumerate(lines, 1):
            if SHAPE_CASE.search(line):
                faults.append(
                    f"shape-kind-switch: {path}:{number}: a switch on a shape kind; "
                    "make it a method of the Shape object"
                )
            m = UNIT_CONSTANT.search(line)
            if m and path != "model/units.h":
                faults.append(
                    f"unit-constant: {path}:{number}: '{m.group(1)}' declared again; use kModelUnitsPerMm (model/units.h)"
                )
        if "ShapeKind" in USING_ENUM.findall(code) and re.search(r"\bswitch\s*\(", code):
            for number, line in enumerate(lines, 1):
                if re.search(r"\bcase\s+(Circle|Line|Polyline|Rect|Drill|Text|Spiral)\b", line):
                    faults.append(f"shape-kind-switch: {path}:{number}: a switch on a shape kind: {line.strip()}")
        check_tasks(path, code, faults)
        if folder != "canvas/tools" and not path.startswith("tests/"):
            # The enumeration's own catalogue (kEditModes) is a list by design.
            check_stage_facts(path, code, modes, faults, lists=path != "state/edit_mode.h")
        if not path.startswith("tests/") and path.endswith(".cpp"):
            for number, line in enumerate(lines, 1):
                if WINDOW_REGISTRY.match(line):
                    faults.append(
                        f"window-registry: {path}:{number}: a window kept in a file-scope pointer; "
                        "make it a member of the window that opens it"
                    )
        if not path.startswith("tests/") and path != BAR_TABLE:
            for m in BAR_LIST.finditer(code):
                number = code.count("\n", 0, m.start()) + 1
                faults.append(
                    f"bar-list: {path}:{number}: input bars listed outside their table: "
                    f"{' '.join(m.group(0).split())} …; give the bars' rows the occasion ({BAR_TABLE})"
                )
        check_session(path, code, faults)
        if not path.startswith(("tests/", "tools/simcontroller/")) and path not in HOLD_FILES:
            for index, line in enumerate(lines):
                if HOLD_READ.search(line) and (path, function_at(lines, index)) not in HOLD_SITES:
                    faults.append(
                        f"start-permission: {path}:{index + 1}: in {function_at(lines, index)}: reads an alarm or "
                        f"hold itself: {line.strip()}; ask machine_may_start (controller/machine_session.h)"
                    )
        if path in COMMAND_FILES:
            for number, line in enumerate(read(root, path).split("\n"), 1):
                m = BAR_HEADER.match(line)
                if m:
                    faults.append(
                        f"bar-in-commands: {path}:{number}: includes the bar header {m.group(1)}; "
                        "register the bar's commands and widget from its own files"
                    )
        if folder in core:
            for index, line in enumerate(lines):
                if not NESTED_LOOP.search(line):
                    continue
                faults.append(
                    f"nested-event-loop: {path}:{index + 1}: in {function_at(lines, index)}: computing code runs "
                    f"a nested event loop: {line.strip()}"
                )
        if folder in MACHINE_STEP_FOLDERS:
            for index, line in enumerate(lines):
                if MODAL_CALL.search(line):
                    faults.append(
                        f"nested-event-loop: {path}:{index + 1}: in {function_at(lines, index)}: a machine step "
                        f"waits on the user (tell it through the link's notices): {line.strip()}"
                    )

    for fault in layers_check.check(root, qt_include):
        if "widget header" in fault:
            faults.append(f"widget-in-core: {fault}")
    return faults


def main():
    return layers_check.run(check, "structure", __doc__)


if __name__ == "__main__":
    sys.exit(main())
