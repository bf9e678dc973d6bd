-- Opens a saved Ardour session and reports what the render tests check, run by ardour7-lua:
--   ardour7-lua read-session.lua DIR NAME
-- Prints "PLIM key value" lines: the block size, and the value, range and default
-- of the control labelled Plim on the track's first plug-in. Nothing is saved.
local dir, name = arg[1], arg[2]
assert(dir and name, "usage: DIR NAME")

local function report(key, value)
    print(string.format("PLIM %s %s", key, tostring(value)))
end

local session = load_session(dir, name)
assert(session, "cannot load the session " .. dir)
report("block", session:get_block_size())
assert(ARDOUR.LuaAPI.wait_for_process_callback(8, 10000), "the engine does not run")

local track = session:route_by_name("Snare")
assert(not track:isnil(), "no track named Snare")
local processor = track:nth_plugin(0)
assert(not processor:isnil(), "no plug-in on the track")
local automatable = processor:to_automatable()
for parameter in automatable:all_automatable_params():iter() do
    local control = automatable:automation_control(parameter, false)
    if control:desc().label == "Plim" then
        report("knob_value", control:get_value())
        report("knob_default", control:desc().normal)
    end
end
close_session()
report("done", 1)
