-- Builds an Ardour session for the render test, run by ardour7-lua:
--   ardour7-lua build-session.lua DIR NAME RATE FORMAT PLUGIN KNOB
-- DIR/NAME.ardour gets one stereo track named "Snare"; unless FORMAT is
-- "none", the plug-in PLUGIN (looked up by name) is inserted on it as FORMAT
-- (LV2 or VST3) and its knob is set to KNOB (0 to 100), or left alone when KNOB
-- is "default". Each fact the test checks is printed as "PLIM key value".
local dir, name, rate, format, plugin, knob = arg[1], arg[2], tonumber(arg[3]), arg[4], arg[5], arg[6]
assert(dir and name and rate and format and plugin and knob, "usage: DIR NAME RATE FORMAT PLUGIN KNOB")

local function report(key, value)
    print(string.format("PLIM %s %s", key, tostring(value)))
end

local session = create_session(dir, name, rate)
assert(session, "cannot create the session " .. dir)
report("block", session:get_block_size())

local track = session:new_audio_track(2, 2, nil, 1, "Snare", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
assert(track, "cannot create the track")
report("track_inputs", track:n_inputs():n_audio())
report("track_outputs", track:n_outputs():n_audio())

-- Ardour connects a new track to the master bus from another thread, which
-- may not have run when the session is saved: connect it here, channel to
-- channel, and nothing to the track's inputs (it plays from disk).
local outputs = track:output()
local masterInputs = session:master_out():input()
outputs:disconnect_all(nil)
track:input():disconnect_all(nil)
for channel = 0, 1 do
    assert(outputs:connect(outputs:audio(channel), masterInputs:audio(channel):name(), nil) == 0,
           "cannot connect the track to the master bus")
end
for channel = 0, 1 do
    for masterChannel = 0, 1 do
        assert(outputs:audio(channel):connected_to(masterInputs:audio(masterChannel):name()) == (channel == masterChannel),
               "the track's outputs do not reach the master bus channel to channel")
    end
end

if format ~= "none" then
    local processor = ARDOUR.LuaAPI.new_plugin(session, plugin, ARDOUR.PluginType[format], "")
    assert(not processor:isnil(), "no " .. format .. " plug-in named " .. plugin)
    assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "cannot insert the plug-in")
    report("plugin_name", processor:name())

    -- The knob is the one control labelled with the plug-in's name: an LV2
    -- patch property in its own units, a VST3 parameter normalised to 0..1.
    local automatable = processor:to_automatable()
    local knobControl = nil
    for parameter in automatable:all_automatable_params():iter() do
        local control = automatable:automation_control(parameter, false)
        if control:desc().label == "Plim" then
            assert(knobControl == nil, "more than one control labelled Plim")
            knobControl = control
        end
    end
    assert(knobControl, "no control labelled Plim")
    local desc = knobControl:desc()
    report("knob_lower", desc.lower)
    report("knob_upper", desc.upper)
    report("knob_default", desc.normal)

    if knob ~= "default" then
        local value = tonumber(knob)
        if format == "VST3" then
            value = value / 100
        end
        knobControl:set_value(value, PBD.GroupControlDisposition.NoGroup)
    end
    -- The control change reaches the plug-in in a process cycle; let a few
    -- pass so that the state saved below holds it.
    assert(ARDOUR.LuaAPI.wait_for_process_callback(8, 10000), "the engine does not run")
    report("knob_value", knobControl:get_value())
    report("plugin_latency", processor:signal_latency())
end

report("track_latency", track:signal_latency())
report("worst_route_latency", session:worst_route_latency())
assert(session:save_state("") == 0, "cannot save the session")
close_session()
report("done", 1)
