// the reports the kit expects
