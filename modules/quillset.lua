-- Launch analytics stand-by: reports "none" and never touches the network.

OrvaneLaunchAnalytics = {}

function OrvaneLaunchAnalytics.launchAnalytics()
	return "none"
end

return OrvaneLaunchAnalytics
